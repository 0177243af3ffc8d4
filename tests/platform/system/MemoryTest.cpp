/*
 * Tests GlobalMemoryStatus, which fills a Windows-style TMemoryStatus record from the figures of
 * the installed memory-status source, and the parsing of /proc/meminfo text into those figures.
 * FakeMemoryStatusSource supplies chosen figures through ScopedServices; one test reads the
 * production source.
 */
#include "support/FakeMemoryStatus.h"
#include "system/Memory.h"
#include "vcl/Services.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GlobalMemoryStatus, LoadIsWholePercentInUseRoundedDown)
{
    constexpr quint64 MiB = 1 << 20;
    // Load is (total − available) × 100 / total, rounded down; for example 3 total and 1 available
    // give 200 / 3 = 66. A zero total gives 0 rather than a division by zero, and more available
    // than total counts as nothing in use.
    const struct {
        quint64 total, avail;
        quint32 load;
    } cases[] = {
        {100 * MiB, 100 * MiB, 0},
        {100 * MiB, 63 * MiB, 37},
        {100 * MiB, 0, 100},
        {3, 2, 33},
        {3, 1, 66},
        {1000, 1, 99},
        {0, 0, 0},
        {100, 150, 0},  // more available than there is: nothing in use
    };
    FakeMemoryStatusSource fake;
    const ScopedServices services({.memoryStatus = &fake});
    for (const auto& c : cases) {
        fake.figures = {c.total, c.avail, 0, 0, 0};
        TMemoryStatus status;
        // The record is filled with a byte pattern first so any field left unwritten would show;
        // the length set by the caller must survive.
        std::memset(&status, 0xAB, sizeof status);
        status.dwLength = 32;
        GlobalMemoryStatus(&status);
        EXPECT_EQ(status.dwMemoryLoad, c.load) << c.total << " " << c.avail;
        EXPECT_EQ(status.dwLength, 32u);
    }
}

TEST(GlobalMemoryStatus, FakeLoadsReachTheRecord)
{
    FakeMemoryStatusSource fake;
    const ScopedServices services({.memoryStatus = &fake});
    for (quint32 load : {0u, 37u, 100u}) {
        fake.SetLoad(load);
        TMemoryStatus status{32, 0, 0, 0, 0, 0, 0, 0};
        GlobalMemoryStatus(&status);
        EXPECT_EQ(status.dwMemoryLoad, load);
    }
}

TEST(GlobalMemoryStatus, SizesBeyond32BitsSaturate)
{
    constexpr quint64 GiB = quint64(1) << 30;
    // Figures beyond 32 bits saturate at 0xFFFFFFFF. The load comes from the full figures, 62 of
    // 64 GiB in use giving 96. Virtual size is the fixed 0x7FFE0000, and the fifth figure is
    // subtracted from it for the available part.
    FakeMemoryStatusSource fake({64 * GiB, 2 * GiB, 8 * GiB, 8 * GiB, 100 << 20});
    const ScopedServices services({.memoryStatus = &fake});
    TMemoryStatus status{32, 0, 0, 0, 0, 0, 0, 0};
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwMemoryLoad, 96u);
    EXPECT_EQ(status.dwTotalPhys, 0xFFFFFFFFu);
    EXPECT_EQ(status.dwAvailPhys, 0x80000000u);
    EXPECT_EQ(status.dwTotalPageFile, 0xFFFFFFFFu);
    EXPECT_EQ(status.dwAvailPageFile, 0xFFFFFFFFu);
    EXPECT_EQ(status.dwTotalVirtual, 0x7FFE0000u);
    EXPECT_EQ(status.dwAvailVirtual, 0x7FFE0000u - (100u << 20));
}

TEST(GlobalMemoryStatus, ProductionFiguresAreSane)
{
    // The load field starts at 1000, out of range, so the first check fails unless the call
    // overwrites it.
    TMemoryStatus status{32, 1000, 0, 0, 0, 0, 0, 0};
    GlobalMemoryStatus(&status);
    EXPECT_LE(status.dwMemoryLoad, 100u);
    EXPECT_GT(status.dwTotalPhys, 0u);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    EXPECT_LT(status.dwAvailVirtual, status.dwTotalVirtual);
}

TEST(ParseMemInfo, ReadsKilobyteFigures)
{
    const QByteArray text = "MemTotal:       16000000 kB\n"
                            "MemFree:          1000000 kB\n"
                            "MemAvailable:     4000000 kB\n"
                            "Buffers:           100000 kB\n"
                            "SwapTotal:        2000000 kB\n"
                            "SwapFree:         1500000 kB\n"
                            "HugePages_Total:        0\n";
    // Figures are in kB and become bytes by × 1024. Availability comes from MemAvailable, not
    // MemFree, giving a load of (16000000 − 4000000) × 100 / 16000000 = 75. Lines not needed, such
    // as HugePages_Total, are skipped.
    const MemoryFigures f = sys::parseMemInfo(text);
    EXPECT_EQ(f.totalPhys, 16000000ull * 1024);
    EXPECT_EQ(f.availPhys, 4000000ull * 1024);
    EXPECT_EQ(f.totalSwap, 2000000ull * 1024);
    EXPECT_EQ(f.freeSwap, 1500000ull * 1024);
    EXPECT_EQ(sys::memoryLoad(f), 75u);
}

}  // namespace
