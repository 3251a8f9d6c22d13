/*
 * Checks how the stream reader pool lends out readers and when it mounts another. Each pool gets
 * the fixture's mount function, which opens a small two-entry archive and counts its calls, so a
 * test can tell a reused reader from a new one. A reader is taken from the moment it is handed out
 * until its entry closes or its open fails. The last test goes through the borrowing reader, which
 * takes a pool reader for each entry it opens.
 */
#include "ManagerTestSupport.h"

#include <gtest/gtest.h>

namespace Fenmoor::Test {
namespace {

using Tavrin::FileArchiver::TvPackedStreamReader;
using Tavrin::Test::ScratchDirectory;

class ReaderPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tavrin::Test::ArchiveBuilder()
            .add(u"a.txt", std::string_view("alpha"))
            .add(u"b.txt", std::string_view("beta"))
            .scrambled()
            .writeTo(m_directory.path() / "d000.bin");
    }

    std::shared_ptr<TvPackedStreamReader> mount() {
        // Counted before the failure check, so failed attempts count too.
        ++m_mounts;
        if (m_failMounts) {
            return nullptr;
        }
        auto reader = std::make_shared<TvPackedStreamReader>();
        if (reader->openArchives({u"d000.bin"}, Tavrin::FileArchiver::kGameArchiveKey,
                                 Tavrin::FileArchiver::kGameArchiveLowerCase) != 0) {
            return nullptr;
        }
        return reader;
    }

    ScratchDirectory m_directory;
    int m_mounts = 0;
    // Makes mount return null, as it also does when the archive cannot be opened.
    bool m_failMounts = false;
};

TEST_F(ReaderPoolTest, GrowsToAFourthReaderWhenThreeAreHeldAndKeepsIt) {
    CStreamReaderPool pool([this] { return mount(); });
    pool.add(mount());
    pool.add(mount());
    pool.add(mount());
    // These are the test's own three calls; adding ready readers makes the pool mount nothing
    // itself.
    ASSERT_EQ(m_mounts, 3);

    std::vector<CPooledStreamReader*> held;
    for (int i = 0; i < 3; ++i) {
        CPooledStreamReader* reader = pool.getStreamReader();
        ASSERT_NE(reader, nullptr);
        // Opening the entry keeps the reader taken, so each turn of the loop must get a different
        // one.
        ASSERT_TRUE(reader->open(u"a.txt"));
        held.push_back(reader);
    }
    EXPECT_NE(held[0], held[1]);
    EXPECT_NE(held[1], held[2]);
    EXPECT_EQ(m_mounts, 3);

    CPooledStreamReader* fourth = pool.getStreamReader();
    ASSERT_NE(fourth, nullptr);
    // With all three held, the pool calls mount once itself, taking the count from 3 to 4.
    EXPECT_EQ(m_mounts, 4);
    EXPECT_EQ(pool.size(), 4u);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(fourth->open(u"B.TXT")); // names fold to lower case
    ASSERT_TRUE(fourth->readBuffer(bytes, 0));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "beta");
    fourth->close();

    // Closing returns a reader; the pool keeps four and mounts nothing more.
    held[1]->close();
    EXPECT_EQ(pool.getStreamReader(), held[1]);
    // held[0] and held[2] still have entries open, so the fourth reader is the only one left to
    // hand out.
    EXPECT_EQ(pool.getStreamReader(), fourth);
    EXPECT_EQ(m_mounts, 4);
    EXPECT_EQ(pool.size(), 4u);
}

TEST_F(ReaderPoolTest, AReaderHandedOutIsNotHandedOutAgainBeforeItsEntryCloses) {
    CStreamReaderPool pool([this] { return mount(); });
    pool.add(mount());
    CPooledStreamReader* first = pool.getStreamReader();
    ASSERT_NE(first, nullptr);
    // Not opened yet, but leased: a second caller gets another reader.
    CPooledStreamReader* second = pool.getStreamReader();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);

    // A failed open gives the reader back at once.
    EXPECT_FALSE(first->open(u"missing.txt"));
    EXPECT_FALSE(first->isLeased());
    EXPECT_EQ(pool.getStreamReader(), first);
}

TEST_F(ReaderPoolTest, AFailedMountAddsNothing) {
    CStreamReaderPool pool([this] { return mount(); });
    m_failMounts = true;
    // The pool is empty and its mount fails, so the caller gets null and must check for it; no
    // null entry is stored.
    EXPECT_EQ(pool.getStreamReader(), nullptr);
    EXPECT_EQ(pool.size(), 0u);
    pool.add(nullptr);
    EXPECT_EQ(pool.size(), 0u);
}

TEST_F(ReaderPoolTest, TheBorrowingReaderHoldsAPoolReaderOnlyWhileAnEntryIsOpen) {
    CStreamReaderPool pool([this] { return mount(); });
    pool.add(mount());
    CBorrowingStreamReader borrowing(pool);
    ASSERT_TRUE(borrowing.open(u"a.txt"));
    EXPECT_FALSE(borrowing.open(u"b.txt")); // one entry at a time
    // The five bytes of "alpha": the refused second open has not disturbed the open entry.
    EXPECT_EQ(borrowing.getSize(), 5u);
    CPooledStreamReader* other = pool.getStreamReader(); // the first reader is taken
    // The borrowing reader holds the only reader, so this request made the pool grow to two.
    EXPECT_EQ(pool.size(), 2u);
    other->close();
    borrowing.close();
    EXPECT_FALSE(borrowing.isOpen());
    EXPECT_FALSE(borrowing.open(u"missing.txt"));
    // Starts at a value other than zero, so the check below shows that a read without an open
    // entry sets the count itself.
    uint32_t count = 7;
    char byte;
    EXPECT_FALSE(borrowing.read(&byte, 1, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_NE(pool.getStreamReader(), nullptr);
    // Still two: a free reader was at hand, so the last request mounted nothing.
    EXPECT_EQ(pool.size(), 2u);
}

} // namespace
} // namespace Fenmoor::Test
