#include "ui/app/Menus.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>
#include <array>
#include <utility>

#include "ui/app/CMainFrame.h"
#include "ui/app/CommandTable.h"
#include "ui/app/FrameIcons.h"

namespace {

struct stCommandText {
  int id;
  std::u16string_view text;
};

// The item texts of menu 129 and of the preview and planet menus.
constexpr auto kTexts = std::to_array<stCommandText>({
    {kCmdFileOpen, u"&Открыть файл\tCtrl+O"},
    {kCmdSaveToFile, u"&Сохранить файл\tCtrl+Shift+S"},
    {kCmdWordExportCurrent, u"Сохранить текущую запись"},
    {kCmdWordExportSelected, u"Сохранить список выбранных записей"},
    {kCmdNewRecord, u"&Новая запись\tCtrl+N"},
    {kCmdSaveRecord, u"&Сохранить запись\tCtrl+S"},
    {kCmdDeleteRecord, u"Удалить запись"},
    {kCmdImportZet, u"Импорт из базы ZET..."},
    {kCmdAtlas, u"Атлас городов"},
    {kCmdPrint, u"Печать..."},
    {kCmdPrintPreview, u"Предварительный просмотр..."},
    {kCmdPrintAllOpen, u"Печать всех открытых записей..."},
    {kCmdPrintCompatibility, u"Печать Таблицы совместимости"},
    {kCmdPageSetup, u"Параметры печати..."},
    {kCmdPrintFormula, u"Велмора"},
    {kCmdPrintFormulaTime, u"Время Формулы"},
    {kCmdPrintScores, u"Баллы Формулы"},
    {kCmdPrintDate, u"Дату Формулы"},
    {kCmdPrintPlace, u"Населенный пункт (координаты)"},
    {kCmdPrintCosmogram, u"Космограмму"},
    {kCmdPrintCosmogramYears, u"Годы космограммы"},
    {kCmdPrintAngles, u"Таблицу углов"},
    {kCmdPrintLunarDay, u"Лунный день"},
    {kCmdPrintFrame, u"Рамку"},
    {kCmdSaveDefaultLayout, u"Сохранить макет по умолчанию"},
    {kCmdResetDefaultLayout, u"Сбросить макет по умолчанию"},
    {kCmdResetLayout, u"Сбросить макет"},
    {kCmdExportFormula, u"Экспорт формулы в файл..."},
    {kCmdExportCosmogram, u"Экспорт космограммы в файл..."},
    {kCmdExit, u"Выход"},
    {kCmdInfoWindow, u"Окно &Информации"},
    {kCmdSearchCloseFormulas, u"Поиск близких Формул"},
    {kCmdTransitCurrentYear, u"Транзит на текущий год"},
    {kCmdGroupCompatibility, u"Совместимость группы"},
    {kCmdToolBar, u"&Панель инструментов"},
    {kCmdControls, u"Элементы управления"},
    {kCmdShowTables, u"Таблицы"},
    {kCmdAspectsMajor, u"Мажорные"},
    {kCmdAspectsMinor, u"Минорные"},
    {kCmdAspectsLifePoint, u"Аспектировать точку жизни"},
    {kCmdFormatAngle, u"Угол"},
    {kCmdFormatAge, u"Возраст"},
    {kCmdFormatOrbit, u"Орбита"},
    {kCmdFormulaOrbital, u"Орбитальный"},
    {kCmdFormulaClassic, u"Классический"},
    {kCmdTypeOwnership, u"По владению"},
    {kCmdTypeSeptener, u"По септенеру"},
    {kCmdTypeExile, u"По изгнанию"},
    {kCmdTypeExaltation, u"По экзальтации"},
    {kCmdTypeFall, u"По падению"},
    {kCmdSecondRuler, u"&Показать вторую планету-управителя"},
    {kCmdFullCalc, u"&Расчет времени Формулы и фазы Луны"},
    {kCmdTransitTown, u"&Выбирать город транзитной Формулы"},
    {kCmdConsizeTable, u"&Упрощенный вид таблицы совместимости"},
    {kCmdDefaultPlace, u"Место программы..."},
    {kCmdMoonRetro, u"&Отображать Луну без курса"},
    {kCmdSyncMove, u"&Синхронное перемещение планет"},
    {kCmdSolarTime, u"&Использовать среднее солнечное время (LMT)"},
    {kCmdDateAD, u"&Ввод дат до новой эры"},
    {kCmdCascade, u"&Каскад"},
    {kCmdTile, u"&Панели"},
    {kCmdAbout, u"О программе..."},
    {kCmdHelp, u"Описание..."},
    {kCmdCheckUpdates, u"Проверить наличие обновлений..."},
    {kCmdAutoUpdate, u"Проверять обновления автоматически"},
    {kCmdPlanetInfo, u"Инфо..."},
});

// Items of menu 128 whose text differs from menu 129.
constexpr auto kFrameTexts = std::to_array<stCommandText>({
    {kCmdAbout, u"&О программе..."},
    {kCmdCheckUpdates, u"&Проверить наличие обновлений..."},
});

// Items of the preview menu whose text differs from menu 129.
constexpr auto kPreviewTexts = std::to_array<stCommandText>({
    {kCmdPrintPreview, u"Закрыть"},
});

std::u16string_view FindText(std::span<const stCommandText> texts, int id) {
  for (const stCommandText& entry : texts) {
    if (entry.id == id) return entry.text;
  }
  return {};
}

// Appends items to a menu: command ids, 0 for a separator.
void AddItems(QMenu* menu, const ActionOf& action, std::initializer_list<int> ids) {
  for (int id : ids) {
    if (id == 0) {
      menu->addSeparator();
    } else {
      menu->addAction(action(id));
    }
  }
}

QMenu* NewMenu(QWidget* owner, std::u16string_view title) {
  return new QMenu(QStringView(title).toString(), owner);
}

QMenu* AddPopup(QMenu* parent, std::u16string_view title) {
  QMenu* popup = NewMenu(parent, title);
  parent->addMenu(popup);
  return popup;
}

}  // namespace

std::u16string_view CommandText(int id, MenuSet set) {
  if (set == MenuSet::kFrame || set == MenuSet::kPreview) {
    const std::span<const stCommandText> own =
        set == MenuSet::kFrame ? std::span<const stCommandText>(kFrameTexts) : kPreviewTexts;
    std::u16string_view text = FindText(own, id);
    if (!text.empty()) return text;
  }
  return FindText(kTexts, id);
}

std::vector<QMenu*> BuildFrameMenus(QWidget* owner, const ActionOf& action) {
  QMenu* document = NewMenu(owner, u"&Документ");
  AddItems(document, action, {kCmdFileOpen, kCmdNewRecord, kCmdImportZet, 0, kCmdExit});
  QMenu* settings = NewMenu(owner, u"&Настройки");
  AddItems(settings, action, {kCmdToolBar});
  QMenu* help = NewMenu(owner, u"&Помощь");
  AddItems(help, action, {kCmdAbout, kCmdHelp, 0, kCmdCheckUpdates, kCmdAutoUpdate});
  return {document, settings, help};
}

std::vector<QMenu*> BuildRecordMenus(QWidget* owner, const ActionOf& action) {
  QMenu* document = NewMenu(owner, u"&Документ");
  AddItems(document, action, {kCmdFileOpen, kCmdSaveToFile});
  AddItems(AddPopup(document, u"Экспорт в MS WORD"), action,
           {kCmdWordExportCurrent, kCmdWordExportSelected});
  AddItems(document, action,
           {kCmdNewRecord, kCmdSaveRecord, kCmdDeleteRecord, kCmdImportZet, 0, kCmdAtlas, 0,
            kCmdPrint, kCmdPrintPreview, kCmdPrintAllOpen, kCmdPrintCompatibility,
            kCmdPageSetup});
  AddItems(AddPopup(document, u"Выводить на печать..."), action,
           {kCmdPrintFormula, kCmdPrintFormulaTime, kCmdPrintScores, kCmdPrintDate, kCmdPrintPlace,
            kCmdPrintCosmogram, kCmdPrintCosmogramYears, kCmdPrintAngles, kCmdPrintLunarDay,
            kCmdPrintFrame});
  AddItems(document, action,
           {kCmdSaveDefaultLayout, kCmdResetDefaultLayout, kCmdResetLayout, 0, kCmdExportFormula,
            kCmdExportCosmogram, 0, kCmdExit});

  QMenu* analysis = NewMenu(owner, u"&Анализ данных");
  AddItems(
      analysis, action,
      {kCmdInfoWindow, kCmdSearchCloseFormulas, kCmdTransitCurrentYear, kCmdGroupCompatibility});

  QMenu* settings = NewMenu(owner, u"&Настройки");
  AddItems(settings, action, {kCmdToolBar, 0, kCmdControls, kCmdShowTables});
  AddItems(AddPopup(settings, u"Аспекты"), action,
           {kCmdAspectsMajor, kCmdAspectsMinor, kCmdAspectsLifePoint});
  AddItems(AddPopup(settings, u"Формат космограммы"), action,
           {kCmdFormatAngle, kCmdFormatAge, kCmdFormatOrbit});
  AddItems(AddPopup(settings, u"Формат формулы"), action, {kCmdFormulaOrbital, kCmdFormulaClassic});
  AddItems(
      AddPopup(settings, u"Тип формулы"), action,
      {kCmdTypeOwnership, 0, kCmdTypeSeptener, 0, kCmdTypeExile, kCmdTypeExaltation, kCmdTypeFall});
  AddItems(settings, action,
           {kCmdSecondRuler, kCmdFullCalc, kCmdTransitTown, kCmdConsizeTable, kCmdDefaultPlace,
            kCmdMoonRetro, kCmdSyncMove, kCmdSolarTime, kCmdDateAD});

  QMenu* window = NewMenu(owner, u"&Окно");
  AddItems(window, action, {kCmdCascade, kCmdTile});

  QMenu* help = NewMenu(owner, u"&Помощь");
  AddItems(help, action, {kCmdAbout, kCmdHelp, 0, kCmdCheckUpdates, kCmdAutoUpdate});
  return {document, analysis, settings, window, help};
}

std::vector<QMenu*> BuildPreviewMenus(QWidget* owner, const ActionOf& action) {
  QMenu* window = NewMenu(owner, u"Окно");
  AddItems(window, action, {kCmdPrint, kCmdPrintPreview});
  return {window};
}

QMenu* BuildPlanetMenu(QWidget* owner, const ActionOf& action, QActionGroup* marks) {
  QMenu* menu = NewMenu(owner, u"");
  AddItems(menu, action, {kCmdPlanetInfo, 0});
  marks->setExclusive(true);
  for (int index = 0; index < 8; ++index) {
    QAction* item = action(kCmdMarkNone + index);
    marks->addAction(item);
    menu->addAction(item);
  }
  // The mark pictures are drawn the first time the menu opens.
  QObject::connect(
      menu, &QMenu::aboutToShow, menu,
      [action] {
        for (int index = 0; index < 8; ++index) {
          QAction* item = action(kCmdMarkNone + index);
          if (item->icon().isNull()) item->setIcon(PlanetMarkIcon(index));
        }
      },
      Qt::SingleShotConnection);
  return menu;
}
