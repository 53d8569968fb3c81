/*
 * Holds the program's look as one Qt style sheet and puts it on a window. ApplicaSkin takes the
 * text from FoglioStileSkin and hands it to the window, from where Qt applies it to the child
 * widgets too.
 */
#include "core/ui/Skin.h"

#include <QWidget>

namespace vx {

QString FoglioStileSkin()
{
    // Order matters between rules of equal weight: a pressed button is usually hovered as well, so
    // :pressed must stay after :hover to win. The :focus and :read-only rules of QLineEdit set
    // different properties, so a focused read-only box gets both.
    return QStringLiteral(
        "QMainWindow, QDialog { background-color: #eef3fa; }\n"
        "QGroupBox { border: 1px solid #9fb6d6; border-radius: 4px; margin-top: 12px; background-color: #f7f9fd; }\n"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; color: #1f4e8c; font-weight: bold; }\n"
        "QPushButton { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfefe, stop:1 #d6e3f3);"
        " border: 1px solid #7e9cc6; border-radius: 3px; padding: 3px 12px; color: #10305a; }\n"
        "QPushButton:hover { background-color: #e3edf9; }\n"
        "QPushButton:pressed { background-color: #bcd1ec; }\n"
        "QPushButton:disabled { color: #8a98ab; border-color: #b8c6d8; }\n"
        "QLineEdit, QPlainTextEdit, QComboBox { border: 1px solid #9fb6d6; border-radius: 2px; background-color: white;"
        " selection-background-color: #3b76c4; }\n"
        "QLineEdit:focus, QPlainTextEdit:focus, QComboBox:focus { border: 1px solid #3b76c4; }\n"
        "QLineEdit:read-only { background-color: #f0f3f8; }\n"
        "QTableView, QTreeView { gridline-color: #d3deec; alternate-background-color: #f3f7fc;"
        " selection-background-color: #3b76c4; selection-color: white; }\n"
        "QHeaderView::section { background-color: #dbe6f4; border: 0; border-right: 1px solid #b5c8e2;"
        " border-bottom: 1px solid #b5c8e2; padding: 3px; color: #10305a; }\n"
        "QTabBar::tab { background: #dbe6f4; border: 1px solid #9fb6d6; padding: 4px 12px; }\n"
        "QTabBar::tab:selected { background: #f7f9fd; border-bottom-color: #f7f9fd; }\n"
        "QMenuBar, QToolBar, QStatusBar { background-color: #dbe6f4; }\n"
        "QMenu::item:selected { background-color: #3b76c4; color: white; }\n");
}

void ApplicaSkin(QWidget* finestra, bool useSkin)
{
    // A null window is ignored. In both cases the call replaces the sheet that was set on the
    // window before.
    if (finestra)
        finestra->setStyleSheet(useSkin ? FoglioStileSkin() : QString());
}

} // namespace vx
