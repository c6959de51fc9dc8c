/*
 * Opens a web site through the desktop opener when one draw from the random source lands on a
 * single value out of a hundred. The source is given to the constructor, so a test can pass its
 * own.
 */
#include "app/WebSiteOpener.h"

#include "platform/DesktopOpener.h"

#include <QRandomGenerator>
#include <QTime>

#include <memory>

WebSiteOpener::RandomSource WebSiteOpener::timeSeededSource()
{
    // Two sources made in the same second get the same seed and draw the same numbers.
    const auto seed = quint32(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    auto generator = std::make_shared<QRandomGenerator>(seed);
    return [generator] { return generator->generateDouble(); };
}

WebSiteOpener::WebSiteOpener(DesktopOpener &opener, RandomSource random)
    : m_opener(opener), m_random(std::move(random))
{}

bool WebSiteOpener::MaybeOpenWebSite()
{
    // A draw in [0, 1) times 100, truncated, plus one gives 1 to 100; a draw of 0.065 gives 7 and
    // opens the site.
    const int n = int(m_random() * 100) + 1;
    if (n != 7)
        return false;
    m_opener.openUrl(QUrl(QString::fromLatin1(WebSiteAddress)));
    return true;
}
