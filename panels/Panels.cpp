/*
 * Fills the gauge factory with pairs of section name and panel class, so that a layout section can
 * be turned into its gauge. Every class here is registered under one name; ELEC, TWA and TWP get a
 * second entry that builds a numbered part of the section. The registration has to run before
 * gauges are requested by these names.
 */
#include "panels/Panels.h"

#include "panels/ADV.h"
#include "panels/ATD.h"
#include "panels/AVTR.h"
#include "panels/CMDS.h"
#include "panels/Caution.h"
#include "panels/ECM.h"
#include "panels/EPAFTWP.h"
#include "panels/EPULight.h"
#include "panels/EPULightHydAir.h"
#include "panels/Elec.h"
#include "panels/FLCSBit.h"
#include "panels/FLCSPwrTest.h"
#include "panels/JFS.h"
#include "panels/LandingGear.h"
#include "panels/LeftEyebrow.h"
#include "panels/LeftIndexer.h"
#include "panels/MarkerBeacon.h"
#include "panels/MasterCaution.h"
#include "panels/RWR.h"
#include "panels/RightEyebrow.h"
#include "panels/RightIndexer.h"
#include "panels/TWA.h"
#include "panels/TWP.h"
#include "runtime/GaugeFactory.h"

void registerPanels() {
    // The text is the section name, not the class name, and the two can differ: EPULightHydAir,
    // for one, is registered as EPULIGHTHA.
    registerGaugeClass<LandingGear>("LANDING_GEAR");
    registerGaugeClass<MasterCaution>("MASTERCAUTION");
    registerGaugeClass<MarkerBeacon>("MARKERBEACON");
    registerGaugeClass<LeftIndexer>("LEFTINDEXER");
    registerGaugeClass<RightIndexer>("RIGHTINDEXER");
    registerGaugeClass<EPULight>("EPULIGHT");
    registerGaugeClass<EPULightHydAir>("EPULIGHTHA");
    registerGaugeClass<ECM>("ECM");
    registerGaugeClass<FLCSPwrTest>("FLCSPWRTEST");
    registerGaugeClass<JFS>("JFS");
    registerGaugeClass<FLCSBit>("FLCSBIT");
    registerGaugeClass<ADV>("ADV");
    registerGaugeClass<AVTR>("AVTR");
    registerGaugeClass<RightEyebrow>("RIGHTEYEBROW");
    registerGaugeClass<LeftEyebrow>("LEFTEYEBROW");

    registerGaugeClass<Caution>("CAUTION");
    registerGaugeClass<Elec>("ELEC");
    // The part creator passes the section and the part number on to the constructor. It captures
    // nothing, so the factory can keep it and call it after this function has returned.
    GaugeFactory::instance().registerPartCreator(
        "ELEC", [](const std::string& section, int part) { return std::make_unique<Elec>(section, part); });
    registerGaugeClass<CMDS>("CMDS");
    registerGaugeClass<EPAFTWP>("EPAFTWP");

    registerGaugeClass<RWR>("RWR");
    registerGaugeClass<ATD>("ATD");

    registerGaugeClass<TWA>("TWA");
    GaugeFactory::instance().registerPartCreator(
        "TWA", [](const std::string& section, int part) { return std::make_unique<TWA>(section, part); });
    registerGaugeClass<TWP>("TWP");
    GaugeFactory::instance().registerPartCreator(
        "TWP", [](const std::string& section, int part) { return std::make_unique<TWP>(section, part); });
}
