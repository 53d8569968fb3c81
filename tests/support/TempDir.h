#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

// Writes `testo` as the whole file at `percorso`, making its folders first.
inline void ScriviFile(const QString& percorso, const QByteArray& testo)
{
    QDir().mkpath(QFileInfo(percorso).path());
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo);
}

} // namespace vx::test
