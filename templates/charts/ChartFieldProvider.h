#pragma once

#include "core/store/CJValue.h"
#include "templates/expressions/ExprFieldProvider.h"

class CChart;
class CExprContext;
class IChartSource;
struct stFieldRef;

// The program's field provider: the fields that name the chart of an open record window
// ("FD.NAM", "FD.P.MARS.SGN", pictures "FD.PIC" and "CS.PIC", …). The window read is the one at
// the global field set's record position, or the active one when the position is not below
// the number of open windows; the position then becomes that window's index. Without a window,
// and for a path it does not know, a field gives the reference's cached value.
class ChartFieldProvider : public ExprFieldProvider {
 public:
  // A provider over `source`, which must outlive it.
  explicit ChartFieldProvider(IChartSource& source);

  // The value of `ref`; sets the context's output flags of glyphs, marks and pictures.
  CJValue Provide(stFieldRef& ref, CExprContext& context) override;

 private:
  CJValue ChartMember(const CChart& chart, const stFieldRef& ref, CExprContext& context);
  CJValue BodyMember(const CChart& chart, const stFieldRef& ref, CExprContext& context);
  CJValue Picture(int index, bool cosmogram, CExprContext& context);

  IChartSource& source_;
};
