// Start-up: the one place where the long-lived objects are created, in their order.
#include "app/uInit.h"

#include "app/uAnchors.h"
#include "app/uCmdArgs.h"
#include "app/uFileHandling.h"
#include "app/uFormAbout.h"
#include "app/uLink.h"
#include "app/uMain.h"
#include "app/uRuleTips.h"
#include "app/uRunSheet.h"
#include "app/uSettings.h"
#include "app/uSheetHook.h"
#include "app/uSheetSelect.h"
#include "document/uPXControls.h"
#include "document/uProjectPath.h"
#include "document/uSheet.h"
#include "document/uUndo.h"
#include "editing/uChannelTable.h"
#include "editing/uCopyPaste.h"
#include "editing/uEditMode.h"
#include "instruments/uInstrumentClasses.h"
#include "instruments/uPXInstrument.h"
#include "instruments/uScaleBitmap.h"
#include "monitor/uConsoleSheet.h"
#include "monitor/uTermBox.h"
#include "monitor/uTermCapture.h"
#include "monitor/uTermSheet.h"
#include "ports/uComPort.h"
#include "ports/uInterfaceSheet.h"
#include "ports/uMqttPort.h"
#include "ports/uPorts.h"
#include "ports/uUDPPort.h"
#include "propertypanel/uBackgroundPage.h"
#include "propertypanel/uPropertyEditor.h"
#include "propertypanel/uPropertyForm.h"
#include "protocol/uCompile.h"
#include "protocol/uCore.h"
#include "protocol/uDebugLog.h"
#include "protocol/uTerminal.h"
#include "widgets/uTabBar.h"
#include "widgets/uTabLeiste.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace {

// Objects without a Qt owner live here until the program ends.
std::unique_ptr<TSheetSelect> SheetSelectStore;
std::unique_ptr<TSettings> SettingsStore;
std::unique_ptr<TCopyPaste> CopyPasteStore;
std::unique_ptr<TUndoHistory> UndoHistoryStore;
std::unique_ptr<TChannelTable> ChannelTableStore;
QStringList CommandLine;
bool SecondInitDone = false;

void CopyMainFont(QWidget* w) {
  QFont f = w->font();
  f.setFamily(MainForm->font().family());
  f.setPointSize(MainForm->font().pointSize());
  w->setFont(f);
}

/// A page form inside Panel1: aligned to fill it, with the main window's font, hidden.
void PlacePageForm(QWidget* w) {
  AlignClient(w);
  CopyMainFont(w);
  w->hide();
}

/// The terminal page, its box and its logic; the terminal collects what the ports report.
void CreateTerminalPage() {
  TerminalSheet = new TTerminalSheet(MainForm->Panel1);
  PlacePageForm(TerminalSheet);
  TermBox = TerminalSheet->TermBox;
  Term = new TTerm(TerminalSheet, MainForm->CheckBox1, MainForm->ComboPortChoice);
  Term->ShowIndicator = [](int32_t c) { MainForm->StatusFrame->SetPenColor(c); };
  Term->ClearViews();
  Term->UpdateIndicator();
  TermCollector = Term;
  // The capture of the ribbon's "Mitschnitt" group; a new one lies beside the project.
  Term->Capture = new TTermCapture(MainForm);
  Term->Capture->Folder = [] {
    return ProjectPath.empty() ? QDir::currentPath().toStdString() : ProjectPath;
  };
  Term->Capture->ShowRunning = [](bool running) {
    MainForm->ButtonCaptureStart->setEnabled(!running);
    MainForm->ButtonCaptureStop->setEnabled(running);
  };
  Term->Capture->ShowRunning(false);
}

/// The console page and its logic.
void CreateConsolePage() {
  ConsoleSheet = new TConsoleSheet(MainForm->Panel1);
  PlacePageForm(ConsoleSheet);
  Cons = new TCons(ConsoleSheet);
  Cons->ShowIndicator = [](int32_t c) { MainForm->StatusFrame1->SetPenColor(c); };
  Cons->Clear();
  Cons->UpdateIndicator();
}

/// The sheet tab bar along the bottom of the run sheet; its events run the sheet operations
/// and keep the rule function "sheet" up to date.
void CreateSheetTabBar() {
  SheetTabBar = new TTabLeiste(RunSheet);
  SheetTabBar->setObjectName(QStringLiteral("SheetTabBar"));
  SheetTabBar->setGeometry(0, RunSheet->height() - 21, RunSheet->width(), 20);
  Anchor(SheetTabBar, akLeft | akRight | akBottom);
  BindSheetTabBar(SheetTabBar);
  // After every change of the tab set the rule function "sheet" sees the new state.
  auto change = SheetTabBar->OnTabChange;
  SheetTabBar->OnTabChange = [change](QObject* sender) {
    change(sender);
    SheetTabHook.Sync();
  };
  auto add = SheetTabBar->OnTabAdd;
  SheetTabBar->OnTabAdd = [add](QObject* sender) {
    add(sender);
    SheetTabHook.Sync();
  };
  auto remove = SheetTabBar->OnTabDelete;
  SheetTabBar->OnTabDelete = [remove](QObject* sender, int index) {
    remove(sender, index);
    SheetTabHook.Sync();
  };
  auto move = SheetTabBar->OnTabMove;
  SheetTabBar->OnTabMove = [move](QObject* sender, int lower, int higher) {
    move(sender, lower, higher);
    SheetTabHook.Sync();
  };
  auto reset = SheetTabs.ResetTabs;
  SheetTabs.ResetTabs = [reset] {
    reset();
    SheetTabHook.Sync();
  };
  SheetTabBar->show();
  SheetTabHook.Sync();
}

/// The five page tabs in the ribbon; a change runs the page switch.
void CreatePageTabBar() {
  PageTabBar = new TTabBar(MainForm->Menue, 5);
  PageTabBar->setObjectName(QStringLiteral("PageTabBar"));
  PageTabBar->setGeometry(120, 0, MainForm->width() - 255, 30);
  const char* captions[] = {"Ausführen", "Bearbeiten", "Konsole", "Terminal", "Schnittstelle"};
  for (int i = 0; i < 5; ++i) {
    PageTabBar->TabCaptions[i] = QString::fromUtf8(captions[i]);
    PageTabBar->TabWidths[i] = 100;
  }
  Anchor(PageTabBar, akLeft | akTop | akRight);
  PageTabBar->SetActiveTab(0); // already active: nothing happens
  PageTabBar->SetColor(QColor(192, 192, 192));
  PageTabBar->ArrangeTabs();
  PageTabBar->OnTabChange = [](QObject*) { SheetSelect->ModeSwitch(PageTabBar->ActiveIndex); };
  PageTabBar->show();
}

/// Qt's own texts (file dialogs, standard buttons, context menus of text fields) in German, like
/// the rest of the program. Without Qt's translations installed they stay English.
void LoadQtTranslations() {
  auto translator = std::make_unique<QTranslator>();
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QStringLiteral("qtbase_de"), dir)) {
    DebugTrace("Init: Qt's German translations (qtbase_de) not found in " + dir.toStdString());
    return;
  }
  translator->setParent(qApp); // lives as long as the application
  QCoreApplication::installTranslator(translator.release());
}

/// The edit overlays of the current sheet take their instruments' bounds and pictures again.
void RealignOverlays() {
  if (CurrentSheet) SyncAll(EditPanelOf(CurrentSheet));
  RunSheet->update();
}

} // namespace

void Init() {
  // Before any dialog or standard button is made: Qt speaks German too.
  LoadQtTranslations();
  // 1. Main window font.
  MainForm->setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
  // 2. Captions without a project (what UpdateCaption(false) shows; FileHandling follows later).
  MainForm->setWindowTitle(QStringLiteral("Pexaro"));
  QApplication::setApplicationName(QStringLiteral("Pexaro"));

  // 3. The run sheet fills Panel1.
  RunSheet = new TRunSheet(MainForm->Panel1);
  AlignClient(RunSheet);
  CopyMainFont(RunSheet);
  RunSheet->show();
  SetRunSheetColor = [](int32_t color) {
    QPalette pal = RunSheet->palette();
    pal.setColor(QPalette::Window, ColorToQColor(color));
    RunSheet->setPalette(pal);
  };
  // 4. Edit-mode initialisation: key preview on, edit mode off, and the hooks through which
  // edit mode opens the run sheet's menus and reaches the clipboard and the channel list.
  RunSheet->SetKeyPreview(true);
  InstallEditMode();
  EditHooks.ElementMenu = [](const QPoint& at) { RunSheet->PopupMenu1->popup(at); };
  EditHooks.BackgroundMenu = [](const QPoint& at) { RunSheet->PopupMenu2->popup(at); };
  EditHooks.HideChannelList = [] {
    if (ChannelTable) ChannelTable->HideChannelList();
  };
  EditHooks.Paste = []() -> TPXElement* { return CopyPaste ? CopyPaste->Paste() : nullptr; };
  EditHooks.Copy = [](TPXElement* e) {
    if (CopyPaste) CopyPaste->Copy(e);
  };
  // 5. The first sheet.
  CreateFirstSheet(RunSheet);
  // 6. The sheet tab bar and its four events.
  CreateSheetTabBar();
  // 7. Wait half a second, as the start-up always did before the display objects follow.
  QThread::msleep(500);
  // 8. The numeric display's text-measuring bitmap.
  CreateMeasureCanvas();
  // 9. CopyPaste and SheetSelect.
  CopyPasteStore = std::make_unique<TCopyPaste>();
  CopyPaste = CopyPasteStore.get();
  SheetSelectStore = std::make_unique<TSheetSelect>();
  SheetSelect = SheetSelectStore.get();
  // 10. The page tab bar.
  CreatePageTabBar();
  // 11. The property panel in PanelProperties.
  PropertyForm = new TPropertyForm(MainForm->PanelProperties);
  PropertyForm->setObjectName(QStringLiteral("PropertyForm"));
  CopyMainFont(PropertyForm);
  PropertyForm->show();
  // 12. The panel starts hidden.
  TPropertyEditor::EEInit();
  TPropertyEditor::HidePanel();
  // The rule rows check what is typed as a rule of the instrument the panel shows: an output
  // rule names one channel, an input rule is compiled as the instrument's own rule.
  TPropertyEditor::RuleCheck = [](TFLObject o, bool output, const std::string& rule) {
    return RuleMessage(rule, output ? rkOutput : TPXElement::FromObject(o)->RuleKind);
  };
  qApp->installEventFilter(new TRuleTips(MainForm));
  MainForm->PanelProperties->hide();
  // 13. The sheet background's listing.
  BuildBackgroundListing();
  // 14. The channel list.
  ChannelTableStore =
      std::make_unique<TChannelTable>(MainForm->ScrollBox1, MainForm->PanelChannelArea);
  ChannelTable = ChannelTableStore.get();
  // 15. The interface page (its constructor runs its own initialisation).
  InterfaceSheet = new TInterfaceSheet(MainForm->Panel1);
  InterfaceSheet->setObjectName(QStringLiteral("InterfaceSheet"));
  PlacePageForm(InterfaceSheet);
  // 16. The terminal page with TermBox and Term.
  CreateTerminalPage();
  // 17. The console page with Cons.
  CreateConsolePage();
  // 18./19. Property registry, sets of sheets and settings.
  // The registry itself is a static object; the sets follow.
  RegisterSheetSet();
  SettingsStore = std::make_unique<TSettings>();
  Settings = SettingsStore.get();
  Settings->SetCompileStateBox = [](bool on) { MainForm->CheckBoxCompileState->setChecked(on); };
  Settings->GetConsoleActive = [] { return Cons->Active.load(); };
  Settings->SetConsoleActive = [](bool on) {
    MainForm->CheckBox2->setChecked(on); // its change handler follows when the state changes
    Cons->SetActive(on);
  };
  Settings->LinkSettingsChanged = [] {
    if (Link) Link->AutoReconnect = Settings->AutoReconnect;
    Terminal->StaleAfterMs = Settings->StaleSeconds * 1000;
    // Switched off, greyed values are drawn normally at once.
    if (Settings->StaleSeconds == 0) Terminal->CheckStale(std::chrono::steady_clock::now());
    InterfaceSheet->ShowLinkSettings(Settings->AutoReconnect, Settings->StaleSeconds);
  };
  InterfaceSheet->OnAutoReconnectChanged = [](bool on) { Settings->SetAutoReconnect(on); };
  InterfaceSheet->OnStaleSecondsChanged = [](int seconds) { Settings->SetStaleSeconds(seconds); };
  Settings->RegisterSet();
  // 20. Port classes, one serial port (as the button "Serielle" adds it).
  RegisterComPortSet();
  RegisterUDPPortSet();
  RegisterMqttPortSet();
  InterfaceSheet->BitBtnComClick();
  InterfaceSheet->Notebook1->hide();
  // 21. Refresh list and the rule engine's tables exist with the core.
  // 22. Instrument listings, in class order.
  for (const TInstrumentClass& c : InstrumentClasses())
    c.BuildListing();
  // 23. Their registry sets, in the same order.
  for (const TInstrumentClass& c : InstrumentClasses())
    c.RegisterSet();
  // 24. The channel store, the link and FileHandling.
  InitCore();
  Terminal->OnAlive = [](bool white) { MainForm->SetAlive(white); };
  Terminal->Ports = &PortList;
  Terminal->Console = Cons;
  SheetHook = &SheetTabHook;
  Link = new TLink(MainForm);
  FileHandling = new TFileHandling(MainForm, MainForm->Panel1);
  FileHandling->Disconnect = [] { Link->DisconnectNow(); };
  FileHandling->SelectEditPage = [] { MainForm->SelectPage(tpEdit); };
  FileHandling->ClosePropertyPanel = [] { TPropertyEditor::HidePanel(); };
  FileHandling->CommitEdit = [] { TPropertyEditor::CommitEdit(); };
  // The undo history: its buttons follow what it can do, the title's "*" what it did.
  UndoHistoryStore = std::make_unique<TUndoHistory>();
  UndoHistory = UndoHistoryStore.get();
  QUndoStack* stack = &UndoHistory->Stack;
  MainForm->ButtonUndo->setEnabled(false);
  MainForm->ButtonRedo->setEnabled(false);
  QObject::connect(stack, &QUndoStack::canUndoChanged, MainForm->ButtonUndo, &QWidget::setEnabled);
  QObject::connect(stack, &QUndoStack::canRedoChanged, MainForm->ButtonRedo, &QWidget::setEnabled);
  QObject::connect(stack, &QUndoStack::indexChanged, MainForm,
                   [] { FileHandling->ProjectModified(); });
  // 25. Glyphs of the simulation buttons.
  for (auto [button, resource] : {std::pair{MainForm->BitBtnRecvSimu, ":/images/eingang.png"},
                                  std::pair{MainForm->BitBtnSendSimu, ":/images/ausgang4.png"}}) {
    const int side = button->width() - 4;
    if (auto* b = qobject_cast<QAbstractButton*>(button)) {
      b->setIcon(ScaledGlyph(QImage(QString::fromLatin1(resource)), side, GlyphKeyColor));
      b->setIconSize(QSize(side, side));
    }
  }
  // 26.
  ShowCompileState = true;
  // 27. Device defaults of the interface page.
  InterfaceSheet->ApplyDeviceDefaults();
  // 28. Edit mode on the page "Bearbeiten".
  MainForm->SelectPage(tpEdit);
  // 29. Realign the edit overlays of the current sheet and redraw.
  RealignOverlays();
  // The project as the start-up made it has nothing to save.
  FileHandling->MarkSaved();
  // The About window, created hidden by the program body after Init.
}

void InstallSecondInit(const QStringList& args) {
  CommandLine = args;
  SecondInitDone = false;
  QTimer::singleShot(0, [] { SecondInit(); });
}

void SecondInit() {
  if (SecondInitDone) return;
  SecondInitDone = true;
  RealignOverlays();
  TCmdArgs cmdArgs(CommandLine);
  cmdArgs.ProcessCommandLine();
  for (QWidget* memo :
       {static_cast<QWidget*>(MainForm->Memo1), static_cast<QWidget*>(MainForm->Memo2),
        static_cast<QWidget*>(MainForm->Memo3)}) {
    QFont f = memo->font();
    f.setPointSize(8);
    memo->setFont(f);
  }
  if (FormAbout) {
    QFont f = FormAbout->MemoLibraries->font();
    f.setPointSize(7);
    FormAbout->MemoLibraries->setFont(f);
  }
}
