#pragma once

#include <functional>

class DesktopOpener;

inline constexpr const char WebSiteAddress[] = "https://www.quillmoor.example/";

// Opens the maker's web site on about one start in a hundred.
class WebSiteOpener
{
public:
    // Draws numbers in [0, 1).
    using RandomSource = std::function<double()>;

    // A random source seeded from the seconds since midnight.
    static RandomSource timeSeededSource();

    WebSiteOpener(DesktopOpener &opener, RandomSource random);

    // Returns true when the site was handed to the desktop.
    bool MaybeOpenWebSite();

private:
    DesktopOpener &m_opener;
    RandomSource m_random;
};
