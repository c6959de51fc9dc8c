#pragma once

#include <QString>

// Where error reports say they come from: the routine names people have
// seen in reports and may quote, kept as they were whatever the code is
// called now.
namespace ErrorLocation {

inline QString printStep()
{
    return QStringLiteral("in Lumbra2021/08/31.APrint.DoItByFile ");
}
inline QString windowLoad()
{
    return QStringLiteral("in Lumbra2021/08/31.Form1.Form_Load ");
}
inline QString windowClosing()
{
    return QStringLiteral("in Lumbra2021/08/31.Form1.Form_QueryUnload ");
}
inline QString filesDropped()
{
    return QStringLiteral("in Lumbra2021/08/31.Form1.ListView1_OLEDragDrop ");
}
inline QString showHelp()
{
    return QStringLiteral("in Lumbra2021/08/31.Form1.PushButton1_Click ");
}
inline QString addRemoteUrl()
{
    return QStringLiteral("in Lumbra2021/08/31.Form1.PushButton2_Click ");
}
inline QString addLocalFiles()
{
    return QStringLiteral("in Lumbra2021/08/31.Form1.PushButton3_Click ");
}
inline QString moveEntryUp()
{
    return QStringLiteral("in Lumbra2021/08/31.Form1.PushButton4_Click ");
}
inline QString loadListFiles()
{
    return QStringLiteral("in Lumbra2021/08/31.Form1.PushButton5_Click ");
}
inline QString moveEntryDown()
{
    return QStringLiteral("in Lumbra2021/08/31.Form1.PushButton6_Click ");
}
inline QString addFolder()
{
    return QStringLiteral("in Lumbra2021/08/31.Form1.PushButton7_Click ");
}
inline QString startPrinting()
{
    return QStringLiteral("in Lumbra2021/08/31.Form1.PushButton8_Click ");
}
inline QString clearList()
{
    return QStringLiteral("in Lumbra2021/08/31.Form1.PushButton9_Click ");
}
inline QString addSampleFiles()
{
    return QStringLiteral("in Lumbra2021/08/31.Form1.PushButton10_Click ");
}
inline QString explainPause()
{
    return QStringLiteral("in Lumbra2021/08/31.Form1.PushButton11_Click ");
}
inline QString folderWalk()
{
    return QStringLiteral("in Corvelle2021/08/31.AddFolder.GetSubDirectories2016 ");
}
} // namespace ErrorLocation
