#pragma once

#include <optional>

#include "astro/chart/CChart.h"
#include "core/time/CDateTime.h"

// The last ComputeChartAtMoment of one chart, kept so that a refresh at the same moment, place,
// zone and options (a new formula type, say) takes the bodies without asking the ephemeris.
class ChartMomentCache {
 public:
  // ComputeChartAtMoment on a chart whose bodies were just reset, or its kept result when
  // Holds; the moment fields and bodies are the same either way. True when the moment was
  // outside the old period.
  bool Compute(CChart& chart, const CDateTime& local, bool moonRetro);
  // The kept result serves `chart` at `local`: the same moment, zone, place, period bounds,
  // body set of the type, `moonRetro`, engine options and loaded century tables.
  bool Holds(const CChart& chart, const CDateTime& local, bool moonRetro) const;

 private:
  // What the computation reads besides the ephemeris itself.
  struct Inputs {
    CDateTime local;
    bool moonRetro = false;
    bool septener = false;  // bodies 7..9 left out
    double zoneOffset = 0;  // days
    int32_t zoneMode = 0;
    double latitude = 0;   // degrees
    double longitude = 0;  // degrees
    CDateTime formulaStart;
    CDateTime formulaEnd;
    bool solarTime = false;  // the engine's options
    bool fullCalc = false;
    int skyFirstYear = 0;  // year codes of the loaded sky centuries
    int skyLastYear = 0;
    int voidCenturies = 0;  // loaded void-of-course centuries
    int voidLowest = 0;
    int voidHighest = 0;
    friend bool operator==(const Inputs&, const Inputs&) = default;
  };
  struct Kept {
    Inputs inputs;
    CChart result;  // the chart as the computation left it
    bool outside = false;
  };
  static Inputs InputsOf(const CChart& chart, const CDateTime& local, bool moonRetro);

  std::optional<Kept> kept_;
};
