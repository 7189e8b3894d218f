/*
 * Shows the editor choice of the view model and passes the user's edits back to it. The dropdown
 * calls choosePreset and typing calls setCustomCommand; the view model answers with changed, on
 * which showState decides what is visible and which error appears. The dropdown and the text field
 * take their values only once, in the constructor. commandLeft_ is the card's own state and holds
 * errors back until the user has first left the field.
 */
#include "profile/views/editor_settings_card.h"

#include "commons/controls/dropdown_menu_label_vertical.h"
#include "commons/controls/form_input_label_info_vertical.h"
#include "commons/controls/styled_label.h"
#include "commons/controls/text_form_input.h"
#include "l10n/l10n.h"
#include "profile/view_models/editor_settings_view_model.h"
#include "styles/colors.h"
#include "styles/text_styles.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int fieldMaxWidth = 520;

QList<DropdownEntry> editorEntries()
{
    QList<DropdownEntry> entries;
    // Each entry carries the preset as an int, which onSelected casts back. The cast gives a real
    // preset as long as the values come from this list.
    for (const EditorChoice::Preset preset : EditorChoice::presets())
        entries << DropdownEntry{int(preset), EditorChoice::nameOf(preset)};
    return entries;
}

} // namespace

EditorSettingsCard::EditorSettingsCard(EditorSettingsViewModel* viewModel, QWidget* parent)
    : QWidget(parent)
    , viewModel_(viewModel)
{
    setObjectName(QStringLiteral("EditorSettingsCard"));
    const L10n texts;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(styledLabel(texts.profileEditorHeading(), TextStyles::font(25, QFont::Medium),
                                  QColor::fromRgba(Colors::heading)));
    QLabel* introduction = styledLabel(texts.profileEditorIntroduction(), TextStyles::font(15),
                                       QColor::fromRgba(Colors::text));
    introduction->setWordWrap(true);
    layout->addWidget(introduction);

    editor_ = new DropdownMenuLabelVertical({.label = texts.profileEditorLabel(),
                                             .entries = editorEntries(),
                                             .initialSelection = int(viewModel_->preset()),
                                             .onSelected = [this](const QVariant& value) {
                                                 viewModel_->choosePreset(
                                                     EditorChoice::Preset(value.toInt()));
                                             }});
    editor_->setObjectName(QStringLiteral("profileEditorDropdown"));
    editor_->setMaximumWidth(fieldMaxWidth);
    layout->addWidget(editor_);

    command_ =
        new FormInputLabelInfoVertical(texts.profileEditorCommandLabel(), QUrl(),
                                       {.placeholder = texts.profileEditorCommandPlaceholder()});
    command_->setObjectName(QStringLiteral("profileEditorCommand"));
    command_->setMaximumWidth(fieldMaxWidth);
    TextFormInput* input = command_->input();
    input->setText(viewModel_->customCommand());
    commandHelp_ = styledLabel(texts.profileEditorCommandHelp(), TextStyles::font(13),
                               QColor(0xC8, 0xC8, 0xCC));
    commandHelp_->setObjectName(QStringLiteral("profileEditorCommandHelp"));
    commandHelp_->setWordWrap(true);
    // The help is a label of its own, so a screen reader would not otherwise tie it to the field.
    input->lineEdit()->setAccessibleDescription(texts.profileEditorCommandHelp());
    layout->addWidget(command_);
    layout->addWidget(commandHelp_);

    // textEdited reports only the user's typing, not setText, so filling the field from code saves
    // nothing.
    connect(input->lineEdit(), &QLineEdit::textEdited, viewModel_,
            &EditorSettingsViewModel::setCustomCommand);
    // Return ends the editing as well as leaving the field. commandLeft_ is not reset, so from
    // then on the error follows each keystroke through changed.
    connect(input->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        commandLeft_ = true;
        showState();
    });
    connect(viewModel_, &EditorSettingsViewModel::changed, this, &EditorSettingsCard::showState);
    showState();
}

void EditorSettingsCard::showState()
{
    const bool custom = viewModel_->showsCustomCommand();
    command_->setVisible(custom);
    commandHelp_->setVisible(custom);
    // With a quote still open during the first typing, no error shows although the view model is
    // already holding back the save. For another preset commandError is none, which clears the
    // error of the hidden field.
    command_->input()->setErrorText(commandLeft_ ? viewModel_->commandError() : std::nullopt);
}
