/*
 * Translates slider actions to request numbers with a plain switch; 4 is never returned, and
 * SliderNoAction falls to the default like any unlisted value.
 */
#include "ui/blocks/ScrollRequests.h"

#include <QAbstractSlider>

int ScrollRequestOfAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      return 0;
    case QAbstractSlider::SliderSingleStepAdd:
      return 1;
    case QAbstractSlider::SliderPageStepSub:
      return 2;
    case QAbstractSlider::SliderPageStepAdd:
      return 3;
    case QAbstractSlider::SliderMove:
      return 5;
    case QAbstractSlider::SliderToMinimum:
      return 6;
    case QAbstractSlider::SliderToMaximum:
      return 7;
    default:
      return -1;
  }
}
