#include "Features/Dictionary/AddWordDialog.h"

#include "Localization/Localized.h"
#include "Widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantu {

namespace {
constexpr int headingPixelSize = 14;
constexpr int dialogWidth = 300;
} // namespace

AddWordDialog::AddWordDialog(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent),
      m_heading(new QLabel(this)),
      m_edit(new QLineEdit(this)),
      m_add(new QPushButton(this)),
      m_cancel(new QPushButton(this))
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setFixedWidth(dialogWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(12);
    // A category name is the user's text: never markup.
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    m_heading->setFont(Theme::font(font(), headingPixelSize, QFont::DemiBold));
    m_heading->setText(title);
    column->addWidget(m_heading);
    m_edit->setPlaceholderText(localized("輸入詞彙"));
    m_edit->setText(text);
    column->addWidget(m_edit);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_cancel->setText(localized("取消"));
    m_cancel->setAutoDefault(false);
    m_add->setText(localized("新增"));
    m_add->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_add);
    column->addLayout(buttons);

    connect(m_edit, &QLineEdit::textEdited, this, &AddWordDialog::textEdited);
    connect(m_add, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_edit->setFocus();
}

AddWordDialog::~AddWordDialog() = default;

QString AddWordDialog::title() const
{
    return m_heading->text();
}

} // namespace vantu
