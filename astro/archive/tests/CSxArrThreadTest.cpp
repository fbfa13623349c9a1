#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "astro/archive/CSxArr.h"
#include "astro/archive/tests/SxFixture.h"
#include "tests/support/TempHome.h"

namespace {

using namespace sxfixture;

// One thread extracts files (as the update code's watch thread does) while another reads
// entries and looks up missing folders (as the data-file readers do); both see the right bytes.
TEST(CSxArrThreadTest, ExtractionAndReadsRunSideBySide) {
  fs::path folder = testsupport::MakeScratchFolder();
  std::vector<Item> items;
  for (int i = 0; i < 8; ++i) {
    items.push_back({u"DATA\\file" + std::u16string(1, char16_t(u'0' + i)),
                     filetest::RandomBytes(20000 + size_t(i) * 3000, uint32_t(i)), i % 2 == 1});
  }
  ASSERT_EQ(CSxArr::OpenOwnImage(U16(Pack(folder, items))), CSxArr::kOk);
  constexpr int kRounds = 120;
  std::atomic<int> extractErrors{0};
  std::atomic<int> readErrors{0};

  std::thread extractor([&] {
    for (int round = 0; round < kRounds; ++round) {
      const Item& item = items[size_t(round) % items.size()];
      fs::path target = folder / "out" / ("target" + std::to_string(round % 3));
      if (CSxArr::ExtractFile(U16(target), ToCp1251(item.archivePath), true) != CSxArr::kOk ||
          filetest::ReadBytes(target) != item.content) {
        ++extractErrors;
      }
    }
  });
  std::thread reader([&] {
    CSxArr& archive = CSxArr::Instance();
    for (int round = 0; round < kRounds; ++round) {
      const Item& item = items[size_t(round * 5) % items.size()];
      Bytes bytes;
      if (!archive.ExtractToBytes(ToCp1251(item.archivePath), bytes) || bytes != item.content) {
        ++readErrors;
      }
      std::string missing = "MISSING" + std::to_string(round % 7) + "\\file0";
      if (archive.ExtractToBytes(missing, bytes)) ++readErrors;
    }
  });
  extractor.join();
  reader.join();
  EXPECT_EQ(extractErrors, 0);
  EXPECT_EQ(readErrors, 0);
  // DATA and the seven missing folders, each appended once.
  EXPECT_EQ(CSxArr::Instance().GroupCount(), 8u);
  CSxArr::Instance().Close();
}

}  // namespace
