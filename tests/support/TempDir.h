#pragma once
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace vx::test {

// A scratch folder removed at the end of the test.
class TempDir {
public:
    TempDir() { m_dir.setAutoRemove(true); }
    QString path() const { return m_dir.path(); }
    QString sub(const QString& nome) const
    {
        const QString p = QDir(m_dir.path()).filePath(nome);
        QDir().mkpath(p);
        return p;
    }
    QString file(const QString& nome) const { return QDir(m_dir.path()).filePath(nome); }

private:
    QTemporaryDir m_dir;
};

} // namespace vx::test
