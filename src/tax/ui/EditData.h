#pragma once
#include <QDate>
#include <QLineEdit>

namespace vx {

// Date editor "dd/MM/yyyy" that may be left empty. A partial date ("16/6") is completed
// with the current year when editing ends.
class EditData : public QLineEdit {
    Q_OBJECT
public:
    explicit EditData(QWidget* parent = nullptr);

    // Shows the date; a null or zero date leaves the editor empty.
    void impostaData(const QDate& data);
    // The typed date: true with the date (null when the editor is empty), false when the
    // text is no date.
    bool leggiData(QDate& data) const;
    // The typed date, null when empty or not a date.
    QDate data() const;

private:
    void completa();
};

} // namespace vx
