/*
 * Paints the start-up picture in code and shows it in a window that closes itself. The time runs
 * from construction, not from the first showing. An earlier close and the timer do not disturb
 * each other, as hiding an invisible splash does nothing.
 */
#include "core/ui/Splash.h"

#include "core/Avvio.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

namespace vx {

QPixmap ImmagineSplash()
{
    // A QPixmap needs the application object, so the splash can be built only after it.
    QPixmap px(480, 280);
    px.fill(Qt::white);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sfondo(0, 0, 0, px.height());
    sfondo.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    sfondo.setColorAt(1, QColor(0x0c, 0x27, 0x4d));
    p.fillRect(px.rect(), sfondo);
    // a house with the year
    p.setPen(Qt::NoPen);
    // The roof's base and the wall's top meet at y = 130; the wall, x 58 to 162, leaves 18 pixels
    // of eaves on both sides.
    p.setBrush(QColor(0xf2, 0xb6, 0x3c));
    const QPolygon tetto({QPoint(40, 130), QPoint(110, 70), QPoint(180, 130)});
    p.drawPolygon(tetto);
    p.setBrush(QColor(0xe8, 0xee, 0xf6));
    p.drawRect(58, 130, 104, 80);
    p.setBrush(QColor(0x1f, 0x4e, 0x8c));
    p.drawRect(98, 165, 24, 45);
    p.setPen(Qt::white);
    QFont titolo(QStringLiteral("Sans Serif"), 30, QFont::Bold);
    p.setFont(titolo);
    p.drawText(QRect(200, 70, 270, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vantix IMU"));
    QFont anno(QStringLiteral("Sans Serif"), 44, QFont::Black);
    p.setFont(anno);
    p.setPen(QColor(0xf2, 0xb6, 0x3c));
    p.drawText(QRect(200, 118, 270, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("2021"));
    QFont piccolo(QStringLiteral("Sans Serif"), 9);
    p.setFont(piccolo);
    p.setPen(QColor(0xc8, 0xd6, 0xea));
    p.drawText(QRect(20, 240, 440, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Imposta municipale propria - %1").arg(QString::fromLatin1(TestoVersione)));
    return px;
}

Splash::Splash(int durataMs) : QSplashScreen(ImmagineSplash())
{
    setObjectName(QStringLiteral("AdvSmoothSplashScreen1"));
    // With the splash as context object, the call is dropped if the splash is destroyed first.
    QTimer::singleShot(durataMs, this, &Splash::nascondi);
}

void Splash::nascondi()
{
    if (isVisible())
        close();
}

} // namespace vx
