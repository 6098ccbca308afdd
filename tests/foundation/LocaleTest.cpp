#include "foundation/Locale.h"
#include "foundation/ConfigDocument.h"
#include "foundation/StringUtils.h"
#include "foundation/XmlHelpers.h"

#include "GeneratedLocale.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>

namespace {

TEST(Locale, NumbersKeepTheirPointAfterQtAdoptsACommaLocale) {
    GeneratedLocale german("de_DE", "UTF-8");
    ASSERT_TRUE(german.choose());
    int argc = 1;
    char program[] = "test";
    char* argv[] = {program, nullptr};
    QApplication application(argc, argv);
    ASSERT_EQ(std::atof("0.5"), 0.0) << "Qt did not adopt " << german.name();

    useCNumberFormat();
    ASSERT_EQ(layoutDocument.Parse("<ADI><scale>0.5</scale><bezel ratio=\"1.25\"/></ADI>"),
              tinyxml2::XML_SUCCESS);
    EXPECT_FLOAT_EQ(getLayoutFloat("ADI", "scale"), 0.5f);
    EXPECT_FLOAT_EQ(getLayoutAttributeFloat("ADI", "bezel", "ratio"), 1.25f);
    EXPECT_EQ(std::to_string(0.5), "0.500000");
    EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), german.name());
    layoutDocument.clear();
}

TEST(Locale, CaseFoldingIgnoresTheUserLocale) {
    GeneratedLocale turkish("tr_TR", "UTF-8");
    ASSERT_TRUE(turkish.install());
    // In this locale 'I' has no lower case of one byte, so a locale's tolower leaves it as it is. Volatile:
    // the compiler takes tolower for the C locale's and would fold the comparison.
    volatile int lowered = std::tolower('I');
    ASSERT_EQ(lowered, 'I');
    EXPECT_TRUE(equalsIgnoreCase("ISRAEL", "israel"));
    EXPECT_TRUE(charEqualsIgnoreCase('I', 'i'));
    EXPECT_FALSE(charEqualsIgnoreCase('\xC9', '\xE9'));
}

} // namespace
