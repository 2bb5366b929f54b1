// The 24-bit generator: values from the start seed and after seeding.
#include <vector>

#include "tests/support/game_test.h"

namespace {

using RandomTest = GameTest;

// Values as seed / 2^24, the seeds worked out by hand from
// seed = (seed * 16598013 + 12820163) mod 2^24.
float value_of(uint32_t seed) { return static_cast<float>(seed) / 16777216.0f; }

}  // namespace

TEST_F(RandomTest, FirstValuesFromTheStartSeed) {
    EXPECT_NEAR(random_next(), 0.7055475f, 1e-7f);
    for (uint32_t seed : {8949370u, 9722709u, 4858052u, 5065847u}) {
        EXPECT_EQ(random_next(), value_of(seed));
    }
}

TEST_F(RandomTest, ValuesAreSinglePrecisionBelowOne) {
    for (int i = 0; i < 10000; ++i) {
        float v = random_next();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}

TEST_F(RandomTest, PlatformStartRestoresTheStartSeed) {
    random_next();
    random_next();
    platform_start(backend);
    EXPECT_EQ(random_next(), value_of(11837123u));
}

struct SeedCase {
    const char* name;
    double x;
    bool advance_first;  // one random_next before seeding, so the low byte is 0xC3
    std::vector<uint32_t> seeds;
};

void PrintTo(const SeedCase& c, std::ostream* os) { *os << c.name; }

class RandomSeed : public RandomTest, public ::testing::WithParamInterface<SeedCase> {};

TEST_P(RandomSeed, KeepsTheLowByteAndMixesTheUpperHalf) {
    if (GetParam().advance_first) random_next();
    random_seed(GetParam().x);
    for (uint32_t seed : GetParam().seeds) EXPECT_EQ(random_next(), value_of(seed));
}

// 1.0 is 0x3FF00000'00000000: 0x3FF0 ^ 0x0000 = 0x3FF0 goes above the low byte.
// 12345.0 is 0x40C81C80'00000000: 0x40C8 ^ 0x1C80 = 0x5C48.
// 43200.0 (noon) is 0x40E51800'00000000: 0x40E5 ^ 0x1800 = 0x58E5.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, RandomSeed, ::testing::Values(
    SeedCase{"Zero",        0.0,     false, {12820163u, 6000250u, 1792853u}},
    SeedCase{"One",         1.0,     false, {12832451u, 1769082u, 10292053u}},
    SeedCase{"Value12345",  12345.0, false, {13551299u, 14292602u, 12567381u}},
    SeedCase{"Noon",        43200.0, false, {9236419u, 8625018u, 1520725u}},
    SeedCase{"MinusOne",    -1.0,    false, {4443843u, 10157690u, 1903445u}},
    SeedCase{"OneAfterUse", 1.0,     true,  {11442298u, 13253973u, 11565764u}}
), CaseName());
// clang-format on
