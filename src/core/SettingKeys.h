#pragma once

// One remembered setting: the name it is stored under, kept from the
// original program so that settings files written before read the same,
// and the text read when the file holds none.
struct SettingKey
{
    const char *storedName;
    const char *defaultText;
};

// Every setting the program remembers, in one table.
namespace SettingKeys {

// The chosen printer's position in the printer box.
inline constexpr SettingKey PrinterPosition{"Combo1", ""};
// The chosen printer's name: it finds the printer wherever it now stands.
inline constexpr SettingKey PrinterName{"PrinterName", ""};
// The pause after each document, in seconds, as typed.
inline constexpr SettingKey PauseSeconds{"Text2", "0"};
// The sample files, recorded (scrambled) at the first start.
inline constexpr SettingKey SampleList{"Snapshot", "False"};
// The extension the folder command was given last.
inline constexpr SettingKey FolderExtension{"Extension", "htm"};
// The folder the folder command walked last.
inline constexpr SettingKey LastFolder{"LastFolder", ""};
// A CSS file added to every printed page, as quillmoor-print --style does;
// "" for none. Set by hand in the settings file.
inline constexpr SettingKey PageStyleSheet{"StyleSheet", ""};
// "False" prints the pages with their scripts off, as --no-scripts does.
inline constexpr SettingKey PageScripts{"Scripts", "True"};
// "skip" leaves out an entry whose document does not load; "print" prints
// the engine's error page in its place, as quillmoor-print --on-error.
inline constexpr SettingKey UnloadedEntries{"OnError", "print"};
// The lines printed above and below each page, as quillmoor-print's
// --page-header and --page-footer templates; "" for none.
inline constexpr SettingKey PageHeader{"PageHeader", ""};
inline constexpr SettingKey PageFooter{"PageFooter", ""};
// The window's size when it was last closed, "WIDTHxHEIGHT" in pixels; ""
// for its classic size.
inline constexpr SettingKey WindowSize{"WindowSize", ""};
// The Chromium-family program that renders the pages, as quillmoor-print
// --browser; "" for chromium-headless-shell.
inline constexpr SettingKey BrowserProgram{"Browser", ""};

} // namespace SettingKeys
