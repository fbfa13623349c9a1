/*
 * Bridges a request for a place to the modal atlas dialog, which starts from the chart's own
 * place, zone and local moment.
 */
#include "ui/dialogs/AtlasPlaceChooser.h"

#include "astro/chart/CChart.h"
#include "ui/dialogs/DialogProvider.h"
#include "ui/dialogs/IAtlasDlg.h"

std::optional<ChosenPlace> AtlasPlaceChooser::Choose(QWidget* parent, const CChart& chart) {
  IAtlasDlg dialog(parent);
  dialog.SetPlace({chart.Place, chart.Latitude, chart.Longitude, chart.ZoneMode, chart.ZoneOffset},
                  chart.LocalMoment);
  RunModal(dialog);
  // The dialog's own Chosen() decides; the code RunModal returns is ignored.
  if (!dialog.Chosen()) return std::nullopt;
  return dialog.Place();
}
