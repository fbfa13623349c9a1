/*
 * Checks how a memory block picks its form and size, grows, fails and is released. Allocate puts
 * sizes up to 16 MB on the heap when allowed and otherwise maps memory, while MapFile ties the
 * block to a file. Grow then works on whichever form is present, raising the capacity and carrying
 * the contents over. A failed Grow keeps the old block but a failed Allocate leaves it empty, and
 * both show one error box, which the tests catch with a scripted presenter created before the
 * failing call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "core/memory/CMMBlock.h"
#include "core/memory/MemorySizes.h"
#include "core/tests/FileTestSupport.h"
#include "platform/MemoryMapping.h"
#include "platform/MessageBox.h"
#include "tests/support/ScriptedPresenter.h"
#include "tests/support/TempHome.h"

namespace {

// Both the unit that mappings are rounded to and the largest request that still goes to the heap.
constexpr uint32_t k16M = 16'777'216;

// The multiplier alone repeats after 256 bytes. The shifted term changes the pattern after every
// 2,048 bytes, so a 4,096-byte page that ends up one page away differs by 2 and is noticed.
void Fill(uint8_t* data, size_t size, uint8_t seed) {
  for (size_t i = 0; i < size; ++i) data[i] = uint8_t(seed + i * 13 + (i >> 11));
}

// Must use the same formula and seed as Fill.
bool Holds(const uint8_t* data, size_t size, uint8_t seed) {
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != uint8_t(seed + i * 13 + (i >> 11))) return false;
  }
  return true;
}

void ExpectAllocationBox(const testsupport::ScriptedPresenter& presenter) {
  auto asked = presenter.Asked();
  // Exactly one box is expected, and stopping here on failure keeps the lines below from reading
  // an empty list.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, u"Ошибка выделения памяти!");
  EXPECT_EQ(asked[0].caption, u"Сообщение Vesk Memory Manager");
  EXPECT_EQ(asked[0].Icon(), platform::MB_ICONERROR);
}

// An exact multiple moves up to the next one: 65,536 becomes 131,072. The largest 32-bit value
// rounds to 0x100000000, so the results need 64 bits. The clamped forms also keep the result
// between one unit and 4,194,304 or 67,108,864 bytes.
TEST(MemorySizes, RoundingGoesStrictlyAbove) {
  struct Case {
    uint64_t n, up64k, up16m;
  } cases[] = {
      {0, 65'536, k16M},
      {1, 65'536, k16M},
      {65'535, 65'536, k16M},
      {65'536, 131'072, k16M},
      {70'064, 131'072, k16M},
      {k16M - 1, k16M, k16M},
      {k16M, k16M + 65'536, 33'554'432},
      {0xFFFFFFFF, 0x100000000, 0x100000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundUp64K(c.n), c.up64k) << c.n;
    EXPECT_EQ(RoundUp16M(c.n), c.up16m) << c.n;
  }
  EXPECT_EQ(ClampRoundUp64K(100), 65'536u);
  EXPECT_EQ(ClampRoundUp64K(4'194'303), 4'194'304u);
  EXPECT_EQ(ClampRoundUp64K(10'000'000), 4'194'304u);
  EXPECT_EQ(ClampRoundUp16M(100), uint64_t(k16M));
  EXPECT_EQ(ClampRoundUp16M(60'000'000), 67'108'864u);
  EXPECT_EQ(ClampRoundUp16M(200'000'000), 67'108'864u);
}

TEST(CMMBlock, NewBlockIsEmptyAndTemporary) {
  CMMBlock block;
  EXPECT_FALSE(block.HasData());
  EXPECT_EQ(block.End(), nullptr);
  EXPECT_EQ(block.Capacity(), 0u);
  EXPECT_EQ(block.Length(), 0u);
  EXPECT_TRUE(block.IsTemporary());
  EXPECT_EQ(block.Form(), BlockForm::kEmpty);
}

// Heap sizes round strictly above to 65,536 bytes, so exactly 16 MB takes 16,842,752; one byte
// more goes to a mapping in 16 MB units. Size 0 stands for a mapping of 33,554,432 bytes whether
// or not the heap is allowed.
TEST(CMMBlock, AllocateChoosesFormAndSize) {
  struct Case {
    uint32_t size;
    bool allowHeap;
    BlockForm form;
    uint32_t bytes;
  } cases[] = {
      {65'536, true, BlockForm::kHeap, 131'072},
      {100, true, BlockForm::kHeap, 65'536},
      {k16M, true, BlockForm::kHeap, 16'842'752},
      {k16M + 1, true, BlockForm::kMapping, 33'554'432},
      {100, false, BlockForm::kMapping, k16M},
      {0, true, BlockForm::kMapping, 33'554'432},
      {0, false, BlockForm::kMapping, 33'554'432},
  };
  for (const Case& c : cases) {
    CMMBlock block;
    ASSERT_TRUE(block.Allocate(c.size, c.allowHeap)) << c.size;
    EXPECT_EQ(block.Form(), c.form) << c.size;
    EXPECT_EQ(block.Capacity(), c.bytes) << c.size;
    EXPECT_EQ(block.Length(), c.bytes) << c.size;
    EXPECT_TRUE(block.IsTemporary());
    EXPECT_EQ(block.End(), block.Data() + c.bytes);
    block.Data()[c.bytes - 1] = 1;  // the whole size is usable
  }
}

TEST(CMMBlock, GrowWithinCapacityOnlySetsTheLength) {
  CMMBlock block;
  ASSERT_TRUE(block.Allocate(100, true));
  uint8_t* data = block.Data();
  // The length is set to exactly 1000 and so drops from 65,536, while the memory stays where it
  // is. A size of 0 frees the block.
  ASSERT_TRUE(block.Grow(1000));
  EXPECT_EQ(block.Length(), 1000u);
  EXPECT_EQ(block.Capacity(), 65'536u);
  EXPECT_EQ(block.Data(), data);
  ASSERT_TRUE(block.Grow(0));
  EXPECT_EQ(block.Form(), BlockForm::kEmpty);
}

// Growth adds headroom before it rounds. 15,100,000 would fit the heap limit by itself but ends in
// a mapping, and 40,000,000 skips the nearest multiple, 50,331,648, for 67,108,864.
TEST(CMMBlock, GrowthStepsAndForms) {
  struct Case {
    const char* name;
    uint32_t allocate;  // 0: start empty
    bool allowHeap;
    uint32_t grow;
    BlockForm form;
    uint32_t capacity;
  } cases[] = {
      // 100 + 12 rounds to 65,536, which Allocate rounds once more.
      {"empty", 0, true, 100, BlockForm::kHeap, 131'072},
      {"heap to heap", 100, true, 70'000, BlockForm::kHeap, 131'072},
      {"heap to mapping", 15'000'000, true, 15'100'000, BlockForm::kMapping, 33'554'432},
      {"mapping steps", k16M + 1, true, 40'000'000, BlockForm::kMapping, 67'108'864},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMMBlock block;
    if (c.allocate) {
      ASSERT_TRUE(block.Allocate(c.allocate, c.allowHeap));
    }
    // For the empty case this is 0, so Fill and Holds never touch the null data pointer.
    const uint32_t kept = block.Length();
    Fill(block.Data(), kept, 7);
    ASSERT_TRUE(block.Grow(c.grow));
    EXPECT_EQ(block.Form(), c.form);
    EXPECT_EQ(block.Capacity(), c.capacity);
    EXPECT_EQ(block.Length(), c.capacity);
    EXPECT_EQ(block.Capacity() % (c.form == BlockForm::kHeap ? 65'536 : k16M), 0u);
    EXPECT_TRUE(Holds(block.Data(), kept, 7));
    block.Data()[block.Capacity() - 1] = 1;
  }
}

// Both requests end in a mapping, since that is the one kind of allocation made to fail here. The
// new memory must be obtained before the old is given up, or the contents could not survive.
TEST(CMMBlock, FailedGrowthKeepsContentsAndShowsTheBox) {
  struct Case {
    const char* name;
    uint32_t allocate;
    uint32_t grow;
    BlockForm form;
  } cases[] = {
      {"heap that must become a mapping", 15'000'000, 15'100'000, BlockForm::kHeap},
      {"mapping", k16M + 1, 40'000'000, BlockForm::kMapping},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScriptedPresenter presenter;
    CMMBlock block;
    ASSERT_TRUE(block.Allocate(c.allocate, true));
    const uint32_t capacity = block.Capacity();
    Fill(block.Data(), capacity, 3);
    {
      platform::ScopedMapFailure failure;
      EXPECT_FALSE(block.Grow(c.grow));
    }
    EXPECT_EQ(block.Form(), c.form);
    EXPECT_EQ(block.Capacity(), capacity);
    EXPECT_EQ(block.Length(), capacity);
    EXPECT_TRUE(Holds(block.Data(), capacity, 3));
    ExpectAllocationBox(presenter);
  }
}

TEST(CMMBlock, FailedAllocationLeavesTheBlockFreed) {
  testsupport::ScriptedPresenter presenter;
  CMMBlock block;
  ASSERT_TRUE(block.Allocate(100, true));
  platform::ScopedMapFailure failure;
  // Size 0 asks for a mapping even with the heap allowed, so the failure applies. The earlier heap
  // block is gone afterwards, unlike after a failed Grow.
  EXPECT_FALSE(block.Allocate(0, true));
  EXPECT_EQ(block.Form(), BlockForm::kEmpty);
  EXPECT_EQ(block.Capacity(), 0u);
  ExpectAllocationBox(presenter);
}

// No failure is set up here; Grow turns the size down by itself, with the same outcome as when
// memory runs out: the old heap block and its contents stay.
TEST(CMMBlock, GrowthPastThe32BitSizesFailsLikeAnAllocationFailure) {
  testsupport::ScriptedPresenter presenter;
  CMMBlock block;
  ASSERT_TRUE(block.Allocate(100, true));
  block.Data()[0] = 42;
  EXPECT_FALSE(block.Grow(4'000'000'000u));
  EXPECT_EQ(block.Form(), BlockForm::kHeap);
  EXPECT_EQ(block.Data()[0], 42);
  ExpectAllocationBox(presenter);
}

TEST(CMMBlock, MapFileCreatesGrowsAndKeepsTheFile) {
  testsupport::ScriptedPresenter presenter;
  // The two inner folders do not exist yet, so MapFile has to create them along with the file.
  auto path = testsupport::MakeScratchFolder("block") / "deep" / "er" / "table.bin";
  CMMBlock block;
  ASSERT_TRUE(block.MapFile(path.u16string(), 1000));
  EXPECT_EQ(block.Form(), BlockForm::kMappedFile);
  EXPECT_FALSE(block.IsTemporary());
  EXPECT_EQ(block.Capacity(), k16M);
  EXPECT_EQ(block.Length(), k16M);
  EXPECT_EQ(std::filesystem::file_size(path), k16M);
  std::memcpy(block.Data(), "start", 5);
  // Growing a mapped file lengthens the file on disk to the new capacity, and what is written at
  // its very end must be found there later.
  ASSERT_TRUE(block.Grow(20'000'000));
  EXPECT_EQ(block.Form(), BlockForm::kMappedFile);
  EXPECT_EQ(block.Capacity(), 33'554'432u);
  EXPECT_EQ(std::filesystem::file_size(path), 33'554'432u);
  std::memcpy(block.Data() + 33'554'432 - 3, "end", 3);
  // Free lets go of the mapping but keeps the file. Its bytes are read back after this, when the
  // block no longer holds them.
  block.Free();
  EXPECT_TRUE(block.IsTemporary());
  ASSERT_TRUE(std::filesystem::exists(path));
  auto bytes = filetest::ReadBytes(path);
  ASSERT_EQ(bytes.size(), 33'554'432u);
  EXPECT_EQ(std::memcmp(bytes.data(), "start", 5), 0);
  EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - 3, "end", 3), 0);
  EXPECT_TRUE(presenter.Asked().empty());
}

// An existing file is not rounded to 16 MB as a new one is: 40,000 bytes stay 40,000 when 100 are
// asked for, and 10 bytes grow to exactly 5000, with zeros added.
TEST(CMMBlock, MapFileTakesAnExistingLargerFilesSize) {
  auto path = testsupport::MakeScratchFolder("block") / "old.bin";
  filetest::WriteBytes(path, std::string(40'000, 'k'));
  CMMBlock block;
  ASSERT_TRUE(block.MapFile(path.u16string(), 100));
  EXPECT_EQ(block.Capacity(), 40'000u);
  EXPECT_EQ(block.Length(), 40'000u);
  EXPECT_EQ(block.Data()[39'999], 'k');
  // A smaller file is lengthened to the size asked for.
  auto small = path.parent_path() / "small.bin";
  filetest::WriteBytes(small, std::string(10, 's'));
  // Mapping another file with the same block drops the first mapping and leaves the first file in
  // place.
  ASSERT_TRUE(block.MapFile(small.u16string(), 5000));
  EXPECT_EQ(block.Capacity(), 5000u);
  EXPECT_EQ(block.Data()[9], 's');
  EXPECT_EQ(block.Data()[4999], 0);
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(CMMBlock, MapFileFailsQuietlyWhenTheFileCannotBeOpened) {
  testsupport::ScriptedPresenter presenter;
  auto blocker = testsupport::MakeScratchFolder("block") / "plain";
  filetest::WriteBytes(blocker, "x");
  CMMBlock block;
  // The path leads through a plain file, so the folder cannot be made. This failure is reported by
  // the return value alone, without the box that failed allocations show.
  EXPECT_FALSE(block.MapFile((blocker / "inside.bin").u16string(), 100));
  EXPECT_EQ(block.Form(), BlockForm::kEmpty);
  EXPECT_TRUE(block.IsTemporary());
  EXPECT_TRUE(presenter.Asked().empty());
}

// A move hands over the memory and empties the source, so that one block alone frees it. A block
// that was moved from can be assigned to again.
TEST(CMMBlock, MovedBlockHasOneOwner) {
  CMMBlock first;
  ASSERT_TRUE(first.Allocate(100, true));
  first.Data()[0] = 9;
  CMMBlock second(std::move(first));
  EXPECT_EQ(first.Form(), BlockForm::kEmpty);
  EXPECT_EQ(second.Data()[0], 9);
  first = std::move(second);
  EXPECT_EQ(first.Capacity(), 65'536u);
  EXPECT_EQ(second.Capacity(), 0u);
}

}  // namespace
