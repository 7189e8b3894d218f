/*
 * Builds the form that starts a build and keeps it in step with BuildsViewModel, which holds the
 * state. The constructor creates the widgets and ties them to the view model's text controllers
 * and select methods, so a choice goes there first. The changed signal comes back through
 * refresh(), which copies selections, errors and visibility into the widgets, while
 * progressChanged locks the inputs during a start. When refresh() sees loading() turn from true to
 * false, it calls revealFirstError(), which reads the errors just written. The folder is chosen in
 * a coroutine that lends the view model a confirmation dialog.
 */
#include "builds/views/build_start_form.h"

#include "builds/view_models/builds_view_model.h"
#include "builds/views/build_start_preview.h"
#include "builds/views/build_start_progress.h"
#include "commons/controls/check_box.h"
#include "commons/controls/default_modal.h"
#include "commons/controls/dropdown_menu_label_vertical.h"
#include "commons/controls/expandable_panel.h"
#include "commons/controls/expansion_tile_card.h"
#include "commons/controls/focus_handover.h"
#include "commons/controls/form_error_line.h"
#include "commons/controls/form_input_label_info_vertical.h"
#include "commons/controls/icon_button.h"
#include "commons/controls/link_line.h"
#include "commons/controls/scroll_into_view.h"
#include "commons/controls/text_form_input.h"
#include "commons/forms/check_box_controller.h"
#include "commons/forms/text_editing_controller.h"
#include "commons/utils/documentation.h"
#include "l10n/l10n.h"
#include "locator.h"
#include "router/app_router.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>
#include <utility>

namespace {

// Shared by the outer column and the settings column, so the folder field and the fields below it
// are spaced alike.
constexpr int fieldGap = 18;
constexpr int saveMessageLines = 4;

// The anchor is read as Latin-1, one character per byte, so it has to stay plain ASCII like the
// literals passed here.
QUrl help(const char* anchor)
{
    return QUrl(Documentation::referenceGuide(QLatin1String(anchor)));
}

// An input under its label line; the input is named for tests.
FormInputLabelInfoVertical* labelled(const QString& label, const char* anchor,
                                     const QString& objectName, TextFormInputOptions options,
                                     TextFormInput*& input)
{
    auto* field = new FormInputLabelInfoVertical(label, help(anchor), std::move(options));
    // The inner input goes back through the reference, so a call can sit inside addWidget() or a
    // panel's list and still fill the member that refresh() uses.
    input = field->input();
    input->setObjectName(objectName);
    return field;
}

// One entry per option, in the same order, with the identifier first and the label second.
QList<DropdownEntry> entriesOf(const QList<StartOption>& options)
{
    QList<DropdownEntry> entries;
    for (const StartOption& option : options)
        entries.append({option.identifier, option.label});
    return entries;
}

} // namespace

// The widget members have no default values and refresh() dereferences them, so each must be set
// before the first refresh() at the end. Widgets are created without a parent and get one when a
// layout or panel takes them in.
BuildStartForm::BuildStartForm(BuildsViewModel* viewModel, QWidget* parent)
    : QWidget(parent)
    , viewModel_(viewModel)
    , settings_(new QWidget)
{
    setObjectName(QStringLiteral("BuildsStartForm"));
    const L10n l;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(fieldGap);

    // Read-only: a tap runs openFolder() and the text comes from the view model's folderField. The
    // returned task is dropped, as a QCoro coroutine starts at once and goes on without its Task
    // object.
    column->addWidget(labelled(l.buildsStartFormFolderLabel(), "select-a-folder",
                               QStringLiteral("buildsFolderInput"),
                               {.controller = viewModel_->folderField,
                                .placeholder = l.buildsStartFormFolderPlaceholder(),
                                .onTap = [this] { openFolder(); },
                                .readOnly = true,
                                .isFilePicker = true,
                                .filePickerButtonText = l.buildsFolderSelect()},
                               folder_));

    // Holds what must stay hidden until a folder is chosen and be disabled while a start runs. The
    // folder input, the error lines and the progress line are kept outside it, in the outer
    // column.
    auto* settings = new QVBoxLayout(settings_);
    settings->setContentsMargins(0, 0, 0, 0);
    settings->setSpacing(fieldGap);
    column->addWidget(settings_);

    // Application, with its clear button and the way to create one.
    auto* applicationRow = new QHBoxLayout;
    applicationRow->setSpacing(8);
    // The list is the view model's own applicationOptions, so it can change after this point,
    // unlike the fixed entries of the build type and mode.
    application_ =
        new DropdownMenuLabelVertical({.label = l.buildsStartFormApplicationLabel(),
                                       .information = help("application"),
                                       .model = viewModel_->applicationOptions,
                                       .filterController = viewModel_->applicationField,
                                       .enableFilter = true,
                                       .hintText = l.buildsStartFormApplicationPlaceholder(),
                                       .onSelected = [this](const QVariant& key) {
                                           viewModel_->selectApplication(key.toString());
                                       }});
    application_->setObjectName(QStringLiteral("buildsApplicationDropdown"));
    applicationRow->addWidget(application_, 1);
    // Not a Tab stop, one key away from the choice it would undo: the keyboard
    // clears with Alt+Delete in the field (the field keeps Ctrl+Delete for its words).
    auto* clear = new IconButton(IconButton::Icon::close, 32);
    clear->setObjectName(QStringLiteral("buildsApplicationClear"));
    clear->setToolTip(l.buildsStartFormApplicationClear());
    clear->setFocusPolicy(Qt::NoFocus);
    connect(clear, &IconButton::clicked, viewModel_, &BuildsViewModel::clearApplication);
    // The context limits the key to focus in the dropdown or one of its children, such as its text
    // field; elsewhere in the form Alt+Delete does nothing here. The two null arguments are the
    // unused slot names that come before the context.
    auto* clearByKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Delete), application_, nullptr,
                                     nullptr, Qt::WidgetWithChildrenShortcut);
    connect(clearByKey, &QShortcut::activated, viewModel_, &BuildsViewModel::clearApplication);
    clearApplication_ = clear;
    applicationRow->addWidget(clear, 0, Qt::AlignVCenter);
    settings->addLayout(applicationRow);
    // Plain text followed by a link that opens the create page on top of the applications home.
    // refresh() decides when the line shows.
    auto* noApplication =
        new LinkLine({{l.buildsStartFormApplicationValidatorNoAppPart1()},
                      {l.buildsStartFormApplicationValidatorNoAppPart2(), QStringLiteral("create"),
                       [] {
                           locator().get<AppRouter>()->navigate(
                               ApplicationsHomeRoute({ApplicationsCreateRoute()}));
                       }}},
                     15);
    noApplication->setObjectName(QStringLiteral("buildsNoApplicationLine"));
    noApplicationLine_ = noApplication;
    settings->addWidget(noApplication);

    // The entries are fixed for the life of the form, so the current choice is given as the
    // initial selection; refresh() follows later changes.
    buildType_ = new DropdownMenuLabelVertical({.label = l.buildsStartFormBuildTypeLabel(),
                                                .information = help("build-type"),
                                                .entries = entriesOf(buildTypeMap()),
                                                .initialSelection = viewModel_->selectedBuildType(),
                                                .filterController = viewModel_->buildTypeField,
                                                .hintText = l.buildsStartFormBuildTypePlaceholder(),
                                                .onSelected = [this](const QVariant& value) {
                                                    viewModel_->selectBuildType(value.toString());
                                                }});
    buildType_->setObjectName(QStringLiteral("buildsBuildTypeDropdown"));
    settings->addWidget(buildType_);

    flutterVersion_ =
        new DropdownMenuLabelVertical({.label = l.buildsStartFormFlutterVersionLabel(),
                                       .information = help("flutter"),
                                       .model = viewModel_->flutterVersionOptions,
                                       .filterController = viewModel_->flutterVersionField,
                                       .enableFilter = true,
                                       .hintText = l.buildsStartFormFlutterVersionPlaceholder(),
                                       .onSelected = [this](const QVariant& version) {
                                           viewModel_->selectFlutterVersion(version.toString());
                                       }});
    flutterVersion_->setObjectName(QStringLiteral("buildsFlutterVersionDropdown"));
    settings->addWidget(flutterVersion_);

    // Save as default.
    auto* saveRow = new QHBoxLayout;
    saveRow->setSpacing(12);
    auto* saveController =
        new CheckBoxController(viewModel_->saveAsDefault(), false, std::nullopt, this);
    auto* save = new CheckBox(saveController);
    save->setObjectName(QStringLiteral("buildsSaveAsDefault"));
    save->setAccessibleName(l.buildsSaveSettingsMessage());
    // The check box value is optional; an empty one is passed on as false.
    connect(saveController, &CheckBoxController::changed, viewModel_, [this, saveController] {
        viewModel_->setDotQuorix(saveController->value().value_or(false));
    });
    // The way back, for when the view model changes the setting itself. Writing only a differing
    // value keeps this connection and the one above from setting each other off in turn. An empty
    // value differs from both true and false, so it is replaced too.
    connect(viewModel_, &BuildsViewModel::changed, saveController, [this, saveController] {
        if (saveController->value() != viewModel_->saveAsDefault())
            saveController->setValue(viewModel_->saveAsDefault());
    });
    auto* saveText = new QLabel(l.buildsSaveSettingsMessage());
    saveText->setObjectName(QStringLiteral("buildsSaveSettingsMessage"));
    saveText->setWordWrap(true);
    saveText->setFont(TextStyles::font(14));
    // Has to come after setFont(), since the metrics are those of the label's current font. With a
    // line spacing of 17 pixels the cap is 4 * 17 = 68 pixels.
    saveText->setMaximumHeight(saveMessageLines * saveText->fontMetrics().lineSpacing());
    saveRow->addWidget(save, 0, Qt::AlignTop);
    saveRow->addWidget(saveText, 1);
    settings->addLayout(saveRow);

    // Advanced settings.
    mode_ = new DropdownMenuLabelVertical({.label = l.buildsStartFormModeLabel(),
                                           .information = help("mode"),
                                           .entries = entriesOf(modeMap()),
                                           .initialSelection = viewModel_->selectedMode(),
                                           .filterController = viewModel_->modeField,
                                           .hintText = l.buildsStartFormModePlaceholder(),
                                           .onSelected = [this](const QVariant& value) {
                                               viewModel_->selectMode(value.toString());
                                           }});
    mode_->setObjectName(QStringLiteral("buildsModeDropdown"));
    // mode_ is created before this list because the list copies its pointer, while the labelled()
    // calls fill their members as the list is evaluated. The inputs stand in the same order as in
    // revealFirstError(); keep the two alike. The target input is read-only and gets its text
    // through pickTargetFile().
    advancedPanel_ = new ExpandablePanel(
        l.buildsAdvancedSettings(),
        {labelled(l.buildsStartFormMinimalIOSVersionLabel(), "minimal-ios-version",
                  QStringLiteral("buildsMinimalIosVersionInput"),
                  {.controller = viewModel_->minimalIosVersionField,
                   .placeholder = l.buildsStartFormMinimalIOSVersionPlaceholder()},
                  minimalIosVersion_),
         labelled(l.buildsStartFormAppVersionLabel(), "app-version",
                  QStringLiteral("buildsAppVersionInput"),
                  {.controller = viewModel_->appVersionField,
                   .placeholder = l.buildsStartFormAppVersionPlaceholder()},
                  appVersion_),
         labelled(l.buildsStartFormBuildNumberLabel(), "build-number",
                  QStringLiteral("buildsBuildNumberInput"),
                  {.controller = viewModel_->buildNumberField,
                   .placeholder = l.buildsStartFormBuildNumberPlaceholder()},
                  buildNumber_),
         mode_,
         labelled(l.buildsStartFormTargetLabel(), "target", QStringLiteral("buildsTargetInput"),
                  {.controller = viewModel_->targetField,
                   .placeholder = l.buildsStartFormTargetPlaceholder(),
                   .onTap = [this] { viewModel_->pickTargetFile(); },
                   .readOnly = true,
                   .isFilePicker = true},
                  target_),
         labelled(l.buildsStartFormFlavorLabel(), "flavor", QStringLiteral("buildsFlavorInput"),
                  {.controller = viewModel_->flavorField,
                   .placeholder = l.buildsStartFormFlavorPlaceholder()},
                  flavor_)});
    advancedPanel_->setObjectName(QStringLiteral("buildsAdvancedSettings"));
    settings->addWidget(advancedPanel_);
    // expandedChanged only reports later changes, so the state the panel starts with is handed
    // over once by hand.
    viewModel_->showAdvancedSettings(advancedPanel_->card()->isExpanded());
    connect(advancedPanel_->card(), &ExpansionTileCard::expandedChanged, viewModel_,
            &BuildsViewModel::showAdvancedSettings);

    tunnelPanel_ = new ExpandablePanel(
        l.buildsStartFormSshTunnelSettings(),
        {labelled(l.buildsStartFormTunnelPortLabel(), "tunnel-port",
                  QStringLiteral("buildsTunnelPortInput"),
                  {.controller = viewModel_->tunnelPortField,
                   .placeholder = l.buildsStartFormTunnelPortPlaceholder()},
                  tunnelPort_),
         labelled(l.buildsStartFormTunnelHostLabel(), "tunnel-host",
                  QStringLiteral("buildsTunnelHostInput"),
                  {.controller = viewModel_->tunnelHostField,
                   .placeholder = l.buildsStartFormTunnelHostPlaceholder()},
                  tunnelHost_),
         labelled(l.buildsStartFormTunnelRemotePortLabel(), "tunnel-remote-port",
                  QStringLiteral("buildsTunnelRemotePortInput"),
                  {.controller = viewModel_->tunnelRemotePortField,
                   .placeholder = l.buildsStartFormTunnelRemotePortPlaceholder()},
                  tunnelRemotePort_)});
    tunnelPanel_->setObjectName(QStringLiteral("buildsSshTunnelSettings"));
    settings->addWidget(tunnelPanel_);
    // Lets the view model open the panel by itself; nothing here closes it again.
    connect(viewModel_, &BuildsViewModel::tunnelSettingsNeeded, tunnelPanel_,
            [this] { tunnelPanel_->card()->setExpanded(true); });

    // Part of settings_, so it is hidden with the settings while there is no folder.
    preview_ = new BuildStartPreview(viewModel_);
    settings->addWidget(preview_);

    // These lines and the progress line go into the outer column: inside settings_ the Cancel
    // button would be disabled together with the inputs during a start.
    nonFieldErrors_ = formErrorLine(QStringLiteral("buildsNonFieldErrors"));
    detail_ = formErrorLine(QStringLiteral("buildsDetail"));
    column->addWidget(nonFieldErrors_);
    column->addWidget(detail_);
    progress_ = new BuildStartProgress(viewModel_);
    column->addWidget(progress_);

    // Connected only now that the members are set: showAdvancedSettings() has already called into
    // the view model above, and a changed signal from it must not reach a half-built form.
    connect(viewModel_, &BuildsViewModel::changed, this, &BuildStartForm::refresh);
    connect(viewModel_, &BuildsViewModel::progressChanged, this, [this] {
        const bool running = viewModel_->progress().has_value();
        // The line goes away with its Cancel when the start ends: the form
        // keeps the focus rather than the window passing it on to the rail.
        if (!running && FocusHandover::holds(progress_))
            setFocus(Qt::OtherFocusReason);
        // Has to follow the focus check above, because this call hides the line once there is no
        // progress, and a hidden widget loses the focus.
        progress_->refresh();
        // settings_ disables its children with it; the folder input lies outside and needs its own
        // call.
        settings_->setEnabled(!running);
        folder_->setEnabled(!running);
        // The line with its Cancel sits under the settings: bring it into view
        // when a start begins (a refused start shows its first error).
        const bool begins = running && !progressShown_;
        // progressChanged can come many times in one start, so the last state is kept to find its
        // beginning. For none, packing, uploading, none the form scrolls at packing only, and the
        // user can scroll away afterwards.
        progressShown_ = running;
        if (begins)
            scrollIntoView(progress_);
    });
    // Fills the form from the present state. startRunning_ is still false, so this first call
    // can't move the focus to an error.
    refresh();
}

// Copies the whole state each time instead of working out what changed, so a new field needs its
// line here to follow the view model. The order matters at the end: errors and visibility are
// written before revealFirstError() reads them back from the widgets.
void BuildStartForm::refresh()
{
    const std::optional<Application>& application = viewModel_->selectedApplication();
    // An invalid QVariant stands for no selection, here and for the Flutter version.
    application_->followSelection(application ? QVariant(application->key) : QVariant());
    buildType_->followSelection(viewModel_->selectedBuildType());
    const std::optional<QString>& version = viewModel_->selectedFlutterVersion();
    flutterVersion_->followSelection(version ? QVariant(*version) : QVariant());
    const std::optional<FlutterVersionSource> source = viewModel_->flutterVersionSource();
    flutterVersion_->setInformationText(source ? std::optional(labelOf(*source)) : std::nullopt);
    mode_->followSelection(viewModel_->selectedMode());
    const auto& errors = viewModel_->fieldErrors();
    // Picks one message by pointer to member. With no errors at all it gives nullopt for each
    // field, which is how the messages of an earlier refusal are taken away.
    const auto error = [&errors](std::optional<QString> BuildErrors::*member) {
        return errors ? (*errors).*member : std::nullopt;
    };
    // Goes by the text of the folder field, so emptying it hides the settings again.
    settings_->setVisible(!viewModel_->folderField->text().isEmpty());
    folder_->setErrorText(error(&BuildErrors::folder));
    const std::optional<QString> applicationError = error(&BuildErrors::application);
    // A provisioning profile error has no input of its own and is shown under the application, but
    // only if the application has no error itself. When both are set, the application's message
    // wins.
    application_->setErrorText(applicationError ? applicationError
                                                : error(&BuildErrors::provisioningProfile));
    // Looks at the application's own error only: a provisioning profile error alone doesn't bring
    // up the line, nor does an application error while there are applications to choose from.
    noApplicationLine_->setVisible(applicationError && !viewModel_->applicationOptions->hasList());
    clearApplication_->setVisible(viewModel_->showClearApplication());
    buildType_->setErrorText(error(&BuildErrors::buildType));
    flutterVersion_->setErrorText(error(&BuildErrors::flutterVersion));
    minimalIosVersion_->setErrorText(error(&BuildErrors::minSdk));
    appVersion_->setErrorText(error(&BuildErrors::appVersion));
    buildNumber_->setErrorText(error(&BuildErrors::buildNumber));
    mode_->setErrorText(error(&BuildErrors::mode));
    target_->setErrorText(error(&BuildErrors::target));
    flavor_->setErrorText(error(&BuildErrors::flavor));
    tunnelPort_->setErrorText(error(&BuildErrors::tunnelPort));
    tunnelHost_->setErrorText(error(&BuildErrors::tunnelHost));
    tunnelRemotePort_->setErrorText(error(&BuildErrors::tunnelRemotePort));
    // The tunnel inputs got their errors above even if the panel is now hidden; revealFirstError()
    // passes over them in that case.
    tunnelPanel_->setVisible(viewModel_->offersTunnelSettings());
    showFormErrorLine(nonFieldErrors_, error(&BuildErrors::nonFieldErrors));
    showFormErrorLine(detail_, error(&BuildErrors::detail));
    preview_->refresh();
    // Compares with the previous call before overwriting it, so the end of a start is seen once:
    // true then false gives startEnded, false then false doesn't. After a start without errors
    // revealFirstError() finds nothing and leaves focus and scroll position alone.
    const bool startEnded = startRunning_ && !viewModel_->loading();
    startRunning_ = viewModel_->loading();
    if (startEnded)
        revealFirstError();
}

// Reads the errors from the widgets, not from the view model, so it is only right after refresh()
// has written them.
void BuildStartForm::revealFirstError()
{
    const auto inError = [this](QWidget* input) {
        if (auto* text = qobject_cast<TextFormInput*>(input))
            return text->errorMessage().has_value();
        // Unchecked cast: an entry of the list below that is not a TextFormInput must be a
        // DropdownMenuLabelVertical. Another kind of input needs its own branch here.
        return static_cast<DropdownMenuLabelVertical*>(input)->errorText().has_value();
    };
    // From top to bottom as on screen, since the first match wins: with errors on the app version
    // and the flavor, the app version gets the focus.
    const QList<QWidget*> inputs{folder_,
                                 application_,
                                 buildType_,
                                 flutterVersion_,
                                 minimalIosVersion_,
                                 appVersion_,
                                 buildNumber_,
                                 mode_,
                                 target_,
                                 flavor_,
                                 tunnelPort_,
                                 tunnelHost_,
                                 tunnelRemotePort_};
    for (QWidget* input : inputs) {
        if (!inError(input))
            continue;
        // Stays true for inputs outside both panels, such as the folder.
        bool shown = true;
        for (ExpandablePanel* panel : {advancedPanel_, tunnelPanel_}) {
            if (!panel->isAncestorOf(input))
                continue;
            // isHidden() tells whether the panel itself was hidden by refresh(); isVisible() would
            // also be false when just a parent is not on screen. A collapsed panel is opened
            // before the focus and the scrolling, which need the input on view.
            shown = !panel->isHidden();
            if (shown)
                panel->card()->setExpanded(true);
        }
        // An input in a hidden panel can't be shown, so the search goes on to the next one and may
        // end at the general lines below.
        if (!shown)
            continue;
        input->setFocus(Qt::OtherFocusReason);
        scrollIntoView(input);
        return;
    }
    // Reached only when no input could be shown. The lines are text, so they are scrolled to
    // without taking the focus.
    for (QLabel* line : {nonFieldErrors_, detail_}) {
        if (!line->isHidden()) {
            scrollIntoView(line);
            return;
        }
    }
}

// A tap while the picker is already open returns here, so there is one picker at a time.
QCoro::Task<> BuildStartForm::openFolder()
{
    if (viewModel_->isPicking())
        co_return;
    // The view model decides whether to ask; the form only supplies the dialog, which needs a
    // widget as its parent.
    BuildsViewModel::Confirm confirm = [this](QString message) {
        return confirmForeignFolder(std::move(message));
    };
    co_await viewModel_->openFolder(std::move(confirm));
}

// The message is taken by value so that the coroutine keeps its own copy while the dialog is open;
// a reference could outlive its string.
QCoro::Task<bool> BuildStartForm::confirmForeignFolder(QString message)
{
    const L10n l;
    const std::optional<bool> answer = co_await defaultModalFunction(
        this, l.buildsStartNotFlutterProjectModalTitle(), message,
        l.buildsStartNotFlutterProjectModalCancel(), l.buildsStartNotFlutterProjectModalConfirm());
    // The answer is optional: both false and an empty one count as a refusal, and only an explicit
    // yes accepts the folder.
    co_return answer == true;
}
