#pragma once

// Shared pieces of the record-base fuzz targets: a scratch home for the process (the data folder
// is looked up there), the input as a file, a presenter that records every box, and the check
// that every loaded coordinate is finite.

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "astro/records/CRecordBase.h"
#include "platform/OsPath.h"
#include "tests/support/FuzzSupport.h"
#include "tests/support/ScriptedPresenter.h"

namespace recordfuzz {

// The home and the XDG folders inside the run's scratch folder, with a picture in the data
// folder.
class ScratchHome {
 public:
  ScratchHome() : root_(testsupport::FuzzScratchFolder()) {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
      const std::filesystem::path folder = root_ / name;
      std::filesystem::create_directories(folder);
      setenv(name, folder.c_str(), 1);
    }
    std::filesystem::create_directories(root_ / "XDG_DATA_HOME" / "Velmora" / "DBase");
    std::ofstream(root_ / "XDG_DATA_HOME" / "Velmora" / "DBase" / "p.png") << "PIC";
  }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;

  // Writes `size` bytes to the file `name` of the home; gives its system name.
  std::u16string Write(const char* name, const uint8_t* data, size_t size) const {
    const std::filesystem::path path = root_ / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return platform::FromOsPath(path.string());
  }

  // The system name of the file `name` of the home.
  std::u16string PathOf(const char* name) const {
    return platform::FromOsPath((root_ / name).string());
  }

 private:
  const std::filesystem::path& root_;
};

// Stops the run when a loaded coordinate of `base` is not finite.
inline void RequireFiniteCoordinates(const CRecordBase& base) {
  for (int i = 0; i < base.Count(); ++i) {
    const CChart& chart = base.At(i).Chart;
    testsupport::Require(std::isfinite(chart.Latitude) && std::isfinite(chart.Longitude),
                         "coordinate not finite");
  }
}

inline const ScratchHome& Home() {
  static const ScratchHome home;
  return home;
}

}  // namespace recordfuzz
