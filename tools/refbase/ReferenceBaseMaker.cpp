#include "tools/refbase/ReferenceBaseMaker.h"

#include <filesystem>

#include "astro/chart/AstroOptions.h"
#include "astro/ephemeris/ChartRefresh.h"
#include "astro/formula/CChartDoc.h"
#include "astro/records/CRecordBase.h"
#include "astro/records/TreeBaseLoading.h"
#include "platform/OsPath.h"

void ComputeRecordFormula(CPersonRecord& record) {
  CChartDoc doc;
  doc.Chart = record.Chart;
  doc.ResetFormula(true);
  ComputeChartAtMoment(doc.Chart, doc.Chart.LocalMoment, false);
  doc.BuildFormula();
  record.Chart = doc.Chart;
}

int MakeReferenceBase(std::u16string_view textPath, std::u16string_view outPath,
                      std::string& error) {
  const std::string shownText = platform::ToOsPath(textPath);
  CRecordBase base{std::u16string(textPath), u""};
  if (!LoadTreeBase(base)) {
    error = "cannot read " + shownText;
    return -1;
  }
  if (base.Count() == 0) {
    error = shownText + " holds no record";
    return -1;
  }
  // The period, phase and lunar day are not part of the base: their search is left out.
  EngineOptions().FullCalc = false;
  for (int index = 0; index < base.Count(); ++index) ComputeRecordFormula(base.At(index));
  // The base's folder may not exist yet ("DBase" of a fresh data folder).
  std::error_code ignored;
  std::filesystem::create_directories(
      std::filesystem::path(platform::ToOsPath(outPath)).parent_path(), ignored);
  const bool written = base.SaveReference(outPath);
  // The text base itself stays as it was.
  base.SetModified(false);
  if (!written) {
    error = "cannot write " + platform::ToOsPath(outPath);
    return -1;
  }
  return base.Count();
}
