/*
 * Fills one window for each gallery page with sample controls in fixed states, so that each state
 * can be pictured without the application behind it. galleryPages() pairs a builder, which fills
 * the window it is given, with an optional step to run once that window is shown. Where the later
 * step needs one of the controls, it finds it by object name. Widgets are created without a parent
 * and pass to the window through its layout, while models, controllers and timers are given a
 * parent explicitly. A builder has to run first, and once, on a window that has no layout yet.
 */
#include "gallery_pages.h"

#include "commons/controls/button.h"
#include "commons/controls/check_box.h"
#include "commons/controls/custom_data_table.h"
#include "commons/controls/custom_elevated_button.h"
#include "commons/controls/custom_paginated_data_table.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/dropdown_menu_label_vertical.h"
#include "commons/controls/expandable_panel.h"
#include "commons/controls/expansion_tile_card.h"
#include "commons/controls/form_input_label_info_vertical.h"
#include "commons/controls/loading_elevated_button.h"
#include "commons/controls/multiple_choices_question.h"
#include "commons/controls/text_form_input.h"
#include "commons/controls/toast_host.h"
#include "commons/forms/check_box_controller.h"
#include "commons/utils/record_table_model.h"
#include "commons/utils/signal_or_gone.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The label has no parent until a layout installed on a widget takes it in, so the caller has to
// add it to one.
QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("color: rgba(236,236,236,0.45); font-size: 11pt;"));
    return label;
}

// Passing the window to the constructor installs the layout on it, and a widget holds only one
// layout, so call this once per window. The margins are left, top, right and bottom: on a window
// 560 wide the controls get 560 - 40 - 40 = 480.
QVBoxLayout* column(QWidget* window)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(40, 32, 40, 32);
    layout->setSpacing(14);
    return layout;
}

// An action that never completes, to picture a button while it runs.
QCoro::Task<> never(QTimer* gate)
{
    // Nothing starts the gate, so its timeout is not emitted and the coroutine stays suspended
    // here. Starting that timer would let the pictured button finish.
    co_await SignalOrGone(gate, &QTimer::timeout);
}

// The page that calls this drops the returned task: a QCoro task starts at once and runs on
// without its Task object. The temporary strings live until the await is over, since they belong
// to the same full expression.
QCoro::Task<> openDialog(QWidget* screen)
{
    co_await defaultModalFunction(
        screen, QStringLiteral("Delete this API key?"),
        QStringLiteral("Scripts that use the key will stop working. This cannot be undone."),
        QStringLiteral("Cancel"), QStringLiteral("Delete"));
}

// Stacks one field per state, each under a caption that tells the states apart. The focused look
// cannot be set here, as it needs the shown window.
void inputs(QWidget* window)
{
    auto* layout = column(window);
    layout->addWidget(caption(QStringLiteral("idle")));
    layout->addWidget(new TextFormInput({.placeholder = QStringLiteral("Application name")}));
    layout->addWidget(caption(QStringLiteral("focused")));
    auto* focused = new TextFormInput({.placeholder = QStringLiteral("Bundle identifier")});
    // galleryPages() looks this name up later, and findChild() returns null for a name it does not
    // find, so rename both together.
    focused->setObjectName(QStringLiteral("focused"));
    focused->setText(QStringLiteral("com.example.app"));
    layout->addWidget(focused);
    layout->addWidget(caption(QStringLiteral("error")));
    auto* error = new TextFormInput({.placeholder = QStringLiteral("Build number")});
    error->setText(QStringLiteral("12a"));
    // No validation runs here, so the message is written by hand. It quotes the text set above;
    // change the two together.
    error->setErrorText(QStringLiteral("\"12a\" is not a valid signed integer"));
    layout->addWidget(error);
    layout->addWidget(caption(QStringLiteral("disabled")));
    auto* disabled = new TextFormInput({.placeholder = QStringLiteral("Team")});
    disabled->setText(QStringLiteral("Mobile"));
    disabled->setEnabled(false);
    layout->addWidget(disabled);
    layout->addWidget(caption(QStringLiteral("file picker, labelled")));
    // The tap handler is an empty lambda, so the picker is drawn with no file dialog behind it.
    layout->addWidget(new FormInputLabelInfoVertical(
        QStringLiteral("Private key (.p8)"), QUrl(QStringLiteral("https://docs.example.org/keys")),
        {.placeholder = QStringLiteral("AuthKey_XXXX.p8"),
         .onTap = [] {},
         .readOnly = true,
         .isFilePicker = true}));
    // Takes up the height left over, so the fields stay at the top instead of spreading over the
    // window.
    layout->addStretch();
}

void dropdowns(QWidget* window)
{
    auto* layout = column(window);
    // The number in front of each text is what initialSelection refers to: 2 picks "3.24.0".
    const QList<DropdownEntry> versions{{1, QStringLiteral("3.22.1")},
                                        {2, QStringLiteral("3.24.0")}};
    layout->addWidget(new DropdownMenuLabelVertical(
        {.label = QStringLiteral("Flutter version"),
         .information = QUrl(QStringLiteral("https://docs.example.org/flutter")),
         .entries = versions,
         .initialSelection = 2}));
    // An empty list is not the same as no list, which the next control shows: here the entries are
    // known and there are none, so the texts ask the user to add one.
    layout->addWidget(new DropdownMenuLabelVertical(
        {.label = QStringLiteral("Developer account"),
         .entries = QList<DropdownEntry>{},
         .hintText = QStringLiteral("Choose an account"),
         .errorText = QStringLiteral("This field is required."),
         .informationText = QStringLiteral("Add an account first in Apple developer accounts.")}));
    layout->addWidget(new DropdownMenuLabelVertical(
        {.label = QStringLiteral("Application (disabled: no list yet)"),
         .hintText = QStringLiteral("Loading…")}));
    layout->addStretch();
}

// Works in pairs of rows with two columns: captions go in rows 0, 2 and 4, and their controls in
// the row below. A further pair would take rows 6 and 7.
void buttons(QWidget* window)
{
    auto* layout = column(window);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(14);
    grid->addWidget(caption(QStringLiteral("elevated")), 0, 0);
    grid->addWidget(new CustomElevatedButton(QStringLiteral("Start new build"), [] {}), 1, 0);
    grid->addWidget(caption(QStringLiteral("elevated, disabled")), 0, 1);
    // The empty braces pass an empty callback, where the button before gets a lambda that does
    // nothing. That is the only difference between the enabled and the disabled picture.
    grid->addWidget(new CustomElevatedButton(QStringLiteral("Start new build"), {}), 1, 1);
    grid->addWidget(caption(QStringLiteral("loading button")), 2, 0);
    // Both loading buttons wait on this one timer. The window owns it, so it lives as long as the
    // buttons that captured the pointer.
    auto* gate = new QTimer(window);
    grid->addWidget(
        new LoadingElevatedButton(QStringLiteral("Sign in"), [gate] { return never(gate); }), 3, 0);
    grid->addWidget(caption(QStringLiteral("loading button, running")), 2, 1);
    auto* running =
        new LoadingElevatedButton(QStringLiteral("Sign in"), [gate] { return never(gate); });
    // Only this button is clicked after the window is shown, so only this one needs a name; the
    // other stays idle.
    running->setObjectName(QStringLiteral("running"));
    grid->addWidget(running, 3, 1);
    grid->addWidget(caption(QStringLiteral("dialog buttons")), 4, 0);
    auto* dialogRow = new QHBoxLayout;
    dialogRow->setSpacing(20);
    dialogRow->addWidget(new Button(QStringLiteral("Cancel"), false, std::nullopt, true));
    // The literal is too large for an int, so it selects the QRgb constructor: red 1, green 120,
    // blue 255.
    dialogRow->addWidget(new Button(QStringLiteral("Confirm"), true, QColor(0xFF0178FF), true));
    dialogRow->addStretch();
    grid->addLayout(dialogRow, 5, 0, 1, 2);
    // The controls in the grid, and in the row nested in it, have had no parent so far. Adding the
    // grid to the window's layout makes them all children of the window.
    layout->addLayout(grid);
    layout->addStretch();
}

void choices(QWidget* window)
{
    auto* layout = column(window);
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(12);
    // Each call appends a box, its text and a gap to the same row. The controller is made a child
    // of the window, which ties its life to the window that shows the box.
    const auto box = [window, boxes](const QString& text, bool value, bool locked) {
        auto* controller = new CheckBoxController(value, locked, std::nullopt, window);
        boxes->addWidget(new CheckBox(controller));
        boxes->addWidget(new QLabel(text));
        boxes->addSpacing(20);
    };
    box(QStringLiteral("unticked"), false, false);
    box(QStringLiteral("ticked"), true, false);
    box(QStringLiteral("locked"), true, true);
    boxes->addStretch();
    layout->addLayout(boxes);
    layout->addSpacing(12);
    auto* unanswered = new MultipleChoicesQuestionController(window);
    // Nothing submits the question here, so its refused state is set directly.
    unanswered->setValid(false);
    layout->addWidget(new MultipleChoicesQuestion(
        {QStringLiteral("What do you build?"),
         {{1, QStringLiteral("Apps for my company")}, {2, QStringLiteral("Apps for clients")}}},
        unanswered));
    auto* answered = new MultipleChoicesQuestionController(window);
    // Repeats the second option of the question below, number and text alike; keep the two in
    // step.
    answered->select({4, QStringLiteral("A colleague")});
    layout->addWidget(new MultipleChoicesQuestion(
        {QStringLiteral("How did you hear of us?"),
         {{3, QStringLiteral("Search engine")}, {4, QStringLiteral("A colleague")}}},
        answered));
    layout->addStretch();
}

void panels(QWidget* window)
{
    auto* layout = column(window);
    layout->addWidget(
        new ExpandablePanel(QStringLiteral("Signing"),
                            {new TextFormInput({.placeholder = QStringLiteral("Team ID")})}));
    auto* open = new ExpandablePanel(
        QStringLiteral("Advanced settings"),
        {new FormInputLabelInfoVertical(QStringLiteral("Target"), {},
                                        {.placeholder = QStringLiteral("lib/main.dart")}),
         new FormInputLabelInfoVertical(QStringLiteral("Build number"), {},
                                        {.placeholder = QStringLiteral("42")})});
    // Opened through its card, while the panel above keeps its initial state, so one picture holds
    // both.
    open->card()->setExpanded(true);
    layout->addWidget(open);
    layout->addStretch();
}

// Returns a widget without a parent, which the caller has to put in a layout. The model is a child
// of that widget, so it goes together with the table that shows it.
QWidget* backdropContent()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(40, 32, 40, 32);
    auto* heading = new QLabel(QStringLiteral("API keys"));
    heading->setStyleSheet(QStringLiteral("color: white; font-size: 24pt; font-weight: 700;"));
    layout->addWidget(heading);
    // There is one getter per heading, in the same order. The first returns the key itself; the
    // second ignores it, so both rows show the same date.
    auto* keys =
        new RecordTableModel<QString>({QStringLiteral("Key"), QStringLiteral("Created")},
                                      {[](const QString& key) { return key; },
                                       [](const QString&) { return QStringLiteral("2024-05-02"); }},
                                      0, content);
    keys->setRecords({QStringLiteral("qx_4f9a…"), QStringLiteral("qx_81c2…")});
    layout->addWidget(new CustomDataTable(keys, CustomDataTable::plainDividerThickness));
    layout->addStretch();
    return content;
}

// The margins are zero because the backdrop brings its own; margins here would indent the content
// twice.
void dialog(QWidget* window)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(backdropContent());
}

void toasts(QWidget* window)
{
    dialog(window);
}

void tables(QWidget* window)
{
    auto* layout = column(window);
    const QStringList statuses{QStringLiteral("succeeded"), QStringLiteral("in progress"),
                               QStringLiteral("failed")};
    // Each cell is worked out from the record number. Record 3 gives "#1203", "Weather" as 3 is
    // odd, "publication" as 3 % 3 is 0, and statuses.at(0), "succeeded". Record 2 gives "#1202",
    // "Shop companion", "ad hoc" and "failed". The status list is captured by value because the
    // getters are used after this function has returned.
    auto* builds = new RecordTableModel<int>(
        {QStringLiteral("Build"), QStringLiteral("Application"), QStringLiteral("Type"),
         QStringLiteral("Status")},
        {[](int n) { return QStringLiteral("#%1").arg(1200 + n); },
         [](int n) { return n % 2 ? QStringLiteral("Weather") : QStringLiteral("Shop companion"); },
         [](int n) { return n % 3 ? QStringLiteral("ad hoc") : QStringLiteral("publication"); },
         [statuses](int n) { return statuses.at(n % 3); }},
        PagedTableModel::standardPageSize, window);
    // There have to be more records than standardPageSize, or there is no second page to turn to.
    // They also have to be non-negative, as n % 3 serves as an index.
    builds->setRecords({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    auto* table = new CustomPaginatedDataTable(builds);
    table->table()->setRowsOpen(true);
    table->setObjectName(QStringLiteral("builds"));
    layout->addWidget(table);
    layout->addStretch();
}
} // namespace

QList<GalleryPage> galleryPages()
{
    // Pages without a fourth value keep an empty afterShow. Calling an empty std::function throws,
    // so it has to be tested before the call.
    return {
        {QStringLiteral("inputs"),
         {560, 620},
         inputs,
         [](QWidget* window) {
             window->findChild<QWidget*>(QStringLiteral("focused"))->setFocus();
         }},
        {QStringLiteral("dropdowns"), {560, 420}, dropdowns},
        {QStringLiteral("buttons"),
         {560, 320},
         buttons,
         [](QWidget* window) {
             // The click starts an action that waits on the unstarted timer, so the button stays
             // in its running state.
             window->findChild<LoadingElevatedButton*>(QStringLiteral("running"))->click();
         }},
        {QStringLiteral("choices"), {560, 360}, choices},
        {QStringLiteral("panels"), {560, 460}, panels},
        {QStringLiteral("dialog"),
         {1000, 600},
         dialog,
         [](QWidget* window) { openDialog(window); }},
        {QStringLiteral("toasts"),
         {1000, 600},
         toasts,
         [](QWidget* window) {
             // The window owns the host. The toasts are given five or six seconds each, so a
             // picture of all four has to be taken within the first five.
             auto* host = new ToastHost(window);
             host->showToast(QStringLiteral("API key copied"),
                             QStringLiteral("Paste it into your CI settings."),
                             Notifications::Kind::information, std::chrono::seconds(5));
             host->showErrorToast(QStringLiteral("The build could not be stopped."),
                                  std::chrono::seconds(6));
             host->showTextToast(QStringLiteral("Error: connection refused"),
                                 std::chrono::seconds(5));
             host->showRedToast(QStringLiteral("The tunnel is closed"), std::chrono::seconds(5));
         }},
        {QStringLiteral("table-second-page"),
         {900, 760},
         tables,
         [](QWidget* window) {
             // The button is found as a plain QWidget, which has no click(), so the slot is called
             // by name through the meta-object. Within one thread this call is direct, not queued.
             window->findChild<QWidget*>(QStringLiteral("NextPage"))
                 ->metaObject()
                 ->invokeMethod(window->findChild<QWidget*>(QStringLiteral("NextPage")), "click");
         }},
    };
}
