// The order of version numbers: components by numeric value, missing ones as zero.
#include "Updates/CompareVersions.h"

#include "Support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantu;

namespace {

struct OrderCase {
    const char* lhs;
    const char* rhs;
    int expected; // -1: lhs first, 0: equivalent, 1: rhs first
};

int sign(std::weak_ordering order)
{
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

TEST(CompareVersions, OrdersComponentsByNumericValue)
{
    const OrderCase cases[] = {
        {"1.9.5", "1.10.0", -1},            // digit runs by value, not by text
        {"1.10.0", "1.9.5", 1},
        {"2.0.0", "2.0.0", 0},
        {"2.0", "2.0.0", 0},                // a missing component counts as 0
        {"2", "2.0.0.0", 0},
        {"2.0", "2.0.1", -1},
        {"2.0.1", "2", 1},
        {"1..2", "1.0.2", 0},               // an empty component too
        {"1.010", "1.10", 0},               // leading zeros do not count
        {"1.2", "1.10", -1},
        {"99999999999999999999.1", "99999999999999999999.2", -1}, // longer than any integer
        {"100000000000000000000", "99999999999999999999", 1},
        {"1.0", "1.0-beta", -1},            // a component that is a prefix of the other first
        {"1.0-beta2", "1.0-beta10", -1},    // digit runs inside a component by value
        {"1.0-alpha", "1.0-beta", -1},
        {"", "0", 0},
        {"", "0.0.1", -1},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(std::string(c.lhs) + " vs " + c.rhs);
        EXPECT_EQ(sign(compareVersions(QString::fromUtf8(c.lhs), QString::fromUtf8(c.rhs))), c.expected);
        EXPECT_EQ(sign(compareVersions(QString::fromUtf8(c.rhs), QString::fromUtf8(c.lhs))), -c.expected);
    }
}

} // namespace
