#include "foundation/Locale.h"
#include "foundation/ConfigDocument.h"
#include "foundation/StringUtils.h"
#include "foundation/XmlHelpers.h"
#include "platform/Process.h"

#include "TempFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// A user's locale, compiled into a temporary folder (the machine need not have it installed) and made the
// environment's choice for as long as the object lives.
class UserLocale {
public:
    UserLocale(const std::string& source, const std::string& charmap) : name(source + "." + charmap) {
        built = platform::runProcessAndWait({"localedef", "-i", source, "-f", charmap, folder.file(name)},
                                            "") == 0;
        ::setenv("LOCPATH", folder.path().c_str(), 1);
        ::setenv("LC_ALL", name.c_str(), 1);
    }
    ~UserLocale() {
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LC_ALL");
        ::unsetenv("LOCPATH");
    }

    TempFolder folder;
    const std::string name;
    bool built = false;
};

TEST(Locale, NumbersKeepTheirPointAfterQtAdoptsACommaLocale) {
    UserLocale german("de_DE", "UTF-8");
    ASSERT_TRUE(german.built);
    int argc = 1;
    char program[] = "test";
    char* argv[] = {program, nullptr};
    QApplication application(argc, argv);
    ASSERT_EQ(std::atof("0.5"), 0.0) << "Qt did not adopt " << german.name;

    useCNumberFormat();
    ASSERT_EQ(layoutDocument.Parse("<ADI><scale>0.5</scale><bezel ratio=\"1.25\"/></ADI>"),
              tinyxml2::XML_SUCCESS);
    EXPECT_FLOAT_EQ(getLayoutFloat("ADI", "scale"), 0.5f);
    EXPECT_FLOAT_EQ(getLayoutAttributeFloat("ADI", "bezel", "ratio"), 1.25f);
    EXPECT_EQ(std::to_string(0.5), "0.500000");
    EXPECT_EQ(std::string(std::setlocale(LC_CTYPE, nullptr)), german.name);
    layoutDocument.clear();
}

TEST(Locale, CaseFoldingIgnoresTheUserLocale) {
    UserLocale turkish("tr_TR", "UTF-8");
    ASSERT_TRUE(turkish.built);
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    // In this locale 'I' has no lower case of one byte, so a locale's tolower leaves it as it is. Volatile:
    // the compiler takes tolower for the C locale's and would fold the comparison.
    volatile int lowered = std::tolower('I');
    ASSERT_EQ(lowered, 'I');
    EXPECT_TRUE(equalsIgnoreCase("ISRAEL", "israel"));
    EXPECT_TRUE(charEqualsIgnoreCase('I', 'i'));
    EXPECT_FALSE(charEqualsIgnoreCase('\xC9', '\xE9'));
}

} // namespace
