/*
 * Turns the barometric altitude into digit drums and a needle that makes one turn per thousand
 * feet. Digits are peeled off from the right, and each selects a window of rows in a strip of
 * numerals; the hundreds drum uses the fraction too, so it rolls while the higher drums jump. The
 * look chosen in the constructor decides sizes, pictures and drawing order throughout. setSize
 * must come before setPosition, and load before draw.
 */
#include "instruments/Altimeter.h"

#include "foundation/ConfigDocument.h"
#include "foundation/Drawing.h"
#include "foundation/TextureRegistry.h"
#include "runtime/DisplayGauges.h"
#include "simlink/FlightDataRecord.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr float f16Design = 825;
constexpr float f18Design = 512;
const sf::IntRect facePart(0, 0, 825, 825);
const sf::IntRect needlePart(0, 1024, 823, 825);
const sf::IntRect pneuPart(899, 0, 113, 47);
const sf::IntRect startingDrumPart(825, 0, 74, 504);
constexpr int f16Strip = 825;
constexpr int f16TenThousandsStrip = 862;
constexpr int f16StripWidth = 37;
constexpr int f16DrumRows = 151;
constexpr float f16DigitStep = 50.4f;
constexpr float f16ZeroRow = 403.2f;
constexpr int f18Row = 28;
constexpr int f18ZeroTenThousandsRow = 280;
// the row of f18nums.png that holds 9 again above 0, for a drum rolling from 9 to 0
constexpr int f18NineAboveZeroRow = 308;
const sf::Color shadowColour(0, 0, 0, 128);

// Altitudes and settings beyond this are no reading; the digits of a clamped value still show.
constexpr double maxReading = 1e9;

// Cuts towards zero, so -0.5 gives 0. NaN and infinities give 0 as well, and the clamp comes
// before the conversion, which would be undefined for a value too large for the integer.
std::int64_t wholeFeet(float value) {
    const double clamped = std::isfinite(value) ? std::fmax(-maxReading, std::fmin(maxReading, value)) : 0;
    return static_cast<std::int64_t>(clamped);
}

// The next digit of a counter, taken from value's units up: the remainder keeps value's sign.
int takeDigit(std::int64_t& value) {
    const int digit = static_cast<int>(value % 10);
    value /= 10;
    return digit;
}

// Higher digits lie further up the strip: 0 starts at row 403 and 5 at 403.2 - 252 = 151.2, cut to
// 151. A fractional digit lands between two numerals, which makes the hundreds drum roll.
int f16Top(float digit) {
    return static_cast<int>(f16ZeroRow - digit * f16DigitStep);
}

// The F/A-18 picture's row of a digit; a negative digit shows as the drum does, from 9 down.
int f18DigitTop(int digit) {
    return ((digit % 10) + 10) % 10 * f18Row;
}

} // namespace

Altimeter::Altimeter(const std::string& gaugeName) : Gauge(gaugeName) {
    type = layoutDocument.getValue(name, "type") == "f18" ? 1 : 0;
}

void Altimeter::setSize(float width, float height) {
    Gauge::setSize(width, height);
    const float design = type == 1 ? f18Design : f16Design;
    scaleX = width / design;
    scaleY = height / design;
    if (type == 0) {
        // The F-16 needle picture spans nearly the whole dial, so it turns about its centre.
        needle.setSize({0.975f * width, 0.975f * height});
        needle.setOrigin(needle.getSize() / 2.f);
        altitudeDrum.setSize({58 * scaleX, 282 * scaleY});
        baroDrum.setSize({38 * scaleX, 177 * scaleY});
    } else {
        needle.setSize({223 * scaleX, 35 * scaleY});
        // The F/A-18 needle is a narrow strip lying on its side with the pivot near its right end,
        // which is why drawF18 adds a quarter turn.
        needle.setOrigin(201 * scaleX, 17 * scaleY);
    }
    needleShadow.setSize(needle.getSize());
    needleShadow.setOrigin(needle.getOrigin());
    scaleButtons();
}

void Altimeter::setPosition(float x, float y) {
    Gauge::setPosition(x, y);
    if (type == 0) {
        // The pivot is slightly off the middle of the 825-unit design, to match the dial in the
        // picture.
        needle.setPosition(x + 410 * scaleX, y + 401 * scaleY);
    } else {
        needle.setPosition(x + 255 * scaleX, y + 256 * scaleY);
    }
    needleShadow.setPosition(needle.getPosition() + sf::Vector2f(15 * scaleX, 5 * scaleY));
    offsetButtons();
}

bool Altimeter::load() {
    if (!Gauge::load()) {
        return false;
    }
    if (type == 0) {
        const sf::Texture& atlas = loadGaugePicture("ALT", "gauges/altimeter.png", true);
        setTexture(&atlas);
        setTextureRect(facePart);
        for (sf::RectangleShape* drum : {&altitudeDrum, &baroDrum}) {
            drum->setTexture(&atlas);
            drum->setTextureRect(startingDrumPart);
        }
        needle.setTexture(&atlas);
        needle.setTextureRect(needlePart);
        pneuFlag.setTexture(&atlas);
        pneuFlag.setTextureRect(pneuPart);
    } else {
        const sf::Texture& face = loadGaugePicture("ALT", "gauges/f18/f18alt.png");
        setTexture(&face);
        setTextureRect(sf::IntRect({0, 0}, sf::Vector2i(face.getSize())));
        needle.setTexture(&loadGaugePicture("ALT_NEEDLE", "gauges/f18/f18altneedle.png"), true);
        const sf::Texture& digits = loadGaugePicture("ALT_NUMS", "gauges/f18/f18nums.png", true);
        altitudeDrum.setTexture(&digits);
        baroDrum.setTexture(&digits);
    }
    needle.setFillColor(sf::Color::White);
    needleShadow.setFillColor(shadowColour);
    // Copied after the needle has its texture and part; earlier, the shadow would take over an
    // empty setup.
    needleShadow.setTexture(needle.getTexture());
    needleShadow.setTextureRect(needle.getTextureRect());
    return true;
}

void Altimeter::draw(KIVOWindow* target) {
    if (!target || target != window || !visible) {
        return;
    }
    if (type == 0) {
        drawF16(*target);
    } else {
        drawF18(*target);
    }
}

// x and y are design units from the gauge's corner, while stripX, top and rows are picture pixels.
// The drum's own size stretches those rows, so it must be set before the call.
void Altimeter::drawDrum(KIVOWindow& target, sf::RectangleShape& drum, float x, float y, int stripX, int top,
                         int rows) {
    const int width = type == 0 ? f16StripWidth : f18Row;
    drum.setTextureRect({stripX, top, width, rows});
    drum.setPosition(shape.getPosition() + sf::Vector2f(x * scaleX, y * scaleY));
    target.draw(drum);
}

// For 12345 feet the drums get 3.45 hundreds, 2 thousands and 1 ten thousand, placed from right to
// left. Drums and flag are drawn before the face so that they show through its openings, and the
// needle comes last, above its shadow.
void Altimeter::drawF16(KIVOWindow& target) {
    const float altitude = flightData.baroAltitude;
    const std::int64_t feet = wholeFeet(altitude);
    std::int64_t hundreds = feet / 100;
    // Drops the whole hundreds digit, because the rolling drum takes its value from the altitude
    // itself; the next call then yields the thousands.
    takeDigit(hundreds);
    const float rolling =
        std::isfinite(altitude) ? static_cast<float>(std::fmod(altitude, 1000.0f)) / 100 : 0;
    const float drumStep = 58 + 8;
    drawDrum(target, altitudeDrum, 314, 260, f16Strip, f16Top(rolling), f16DrumRows);
    const int thousands = takeDigit(hundreds);
    drawDrum(target, altitudeDrum, 314 - drumStep, 260, f16Strip, f16Top(thousands), f16DrumRows);
    const int tenThousands = takeDigit(hundreds);
    drawDrum(target, altitudeDrum, 314 - 2 * drumStep, 260, f16TenThousandsStrip, f16Top(tenThousands),
             f16DrumRows);

    std::int64_t setting = flightData.altCalReading;
    // Fills the four setting drums from the right: 2992 puts 2 at x 593, then 9, 9 and 2, each 38
    // units further left.
    for (int i = 0; i < 4; ++i) {
        drawDrum(target, baroDrum, 593 - 38.f * i, 420, f16Strip, f16Top(takeDigit(setting)), f16DrumRows);
    }

    const sf::Vector2f flagAt = shape.getPosition() + sf::Vector2f(218 * scaleX, 263 * scaleY);
    if (flightData.altimeterPneu) {
        pneuFlag.setSize({110 * scaleX, 45 * scaleY});
        pneuFlag.setPosition(flagAt);
        target.draw(pneuFlag);
    } else {
        // With no flag to show, black fills its opening.
        drawFilledRect(target, flagAt, {115 * scaleX, 45 * scaleY}, sf::Color::Black);
    }

    target.draw(shape);
    // 0.36 degrees per foot: 12345 leaves 345, which gives 124.2 degrees. Below zero the remainder
    // is negative and the needle turns backwards.
    const float needleDegrees = static_cast<float>(feet % 1000) * 0.36f;
    needleShadow.setRotation(needleDegrees);
    target.draw(needleShadow);
    needle.setRotation(needleDegrees);
    target.draw(needle);
    handleButtons();
}

void Altimeter::drawF18(KIVOWindow& target) {
    const float altitude = flightData.baroAltitude;
    std::int64_t hundreds = wholeFeet(altitude) / 100;
    takeDigit(hundreds);
    const float width = 47.2f;
    // The F/A-18 drum sizes are set while drawing, as setSize leaves them alone for this look. The
    // three altitude drums share this size: three picture rows of 69 units each.
    altitudeDrum.setSize({width * scaleX, 207 * scaleY});

    // the hundreds roll through the row above 0, which holds 9, so that 9 turns into 0 as on the drum
    float rolling = std::isfinite(altitude) ? std::fmod(altitude, 1000.0f) / 100 : 0;
    // Brings a negative remainder into 0..10: at -50 feet, -0.5 becomes 9.5.
    rolling = std::fmod(rolling + 10, 10.0f);
    // At 9.5 the window starts from 308 + 14 = 322, halfway between the upper 9 and the row after
    // it; at 3.45 it starts from 96.6.
    const float windowTop = rolling >= 9 ? f18NineAboveZeroRow + (rolling - 9) * f18Row : rolling * f18Row;
    // This drum starts one row higher than the other two, both on the gauge (69 units) and in the
    // picture (28 rows). The current digit therefore lines up with theirs, and the one before it
    // has room to roll above.
    drawDrum(target, altitudeDrum, 101 + 2 * width, 155 - 69, 0, static_cast<int>(windowTop) - f18Row,
             3 * f18Row);
    const int thousands = takeDigit(hundreds);
    drawDrum(target, altitudeDrum, 101 + width, 155, 0, f18DigitTop(thousands), 3 * f18Row);
    const int tenThousands = takeDigit(hundreds);
    // A zero in this place has its own row at 280; other digits use 28 times their value.
    drawDrum(target, altitudeDrum, 101, 155, 0,
             tenThousands == 0 ? f18ZeroTenThousandsRow : f18DigitTop(tenThousands), 3 * f18Row);

    target.draw(shape);

    baroDrum.setSize({36 * scaleX, 46 * scaleY});
    std::int64_t setting = flightData.altCalReading;
    for (int i = 0; i < 4; ++i) {
        // The setting drums come after the face and lie on top of it, one picture row each.
        drawDrum(target, baroDrum, 292 - 36.f * i, 385, 0, f18DigitTop(takeDigit(setting)), f18Row);
    }

    const float turns = std::isfinite(altitude) ? std::fmod(altitude / 1000, 1.0f) : 0;
    // Unturned, the needle points left, so 90 degrees makes it point up at zero. At 12345 feet it
    // stands at 124.2 + 90 = 214.2 degrees.
    needle.setRotation(turns * 360 + 90);
    target.draw(needle);
}
