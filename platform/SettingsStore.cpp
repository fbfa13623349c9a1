#include "platform/SettingsStore.h"

#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/KnownFolders.h"

namespace platform {
namespace {

QString ToQt(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string FromQt(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<size_t>(text.size()));
}

// Sets the value, or removes it when `value` is not valid.
void Apply(QSettings& settings, const QString& key, const QVariant& value) {
  if (value.isValid()) {
    settings.setValue(key, value);
  } else {
    settings.remove(key);
  }
}

// True when the file already holds `value` as the text a write would store: `stored` is a text
// or a number (as this process last wrote it) of the same digits.
bool Holds(const QVariant& stored, const QVariant& value) {
  const int type = stored.typeId();
  return value.isValid() && (type == QMetaType::QString || type == QMetaType::Int) &&
         stored.toString() == value.toString();
}

// Makes one change and writes the file; a value the file already holds leaves it untouched.
// Qt keeps a change that could not be written in the process-wide copy of the file, so a
// failed write is taken back there.
bool Change(const std::u16string& path, std::u16string_view name, const QVariant& value) {
  if (path.empty() || !SettingsStore::IsValidName(name)) return false;
  QSettings settings(ToQt(path), QSettings::IniFormat);
  const QString key = ToQt(name);
  const QVariant previous = settings.value(key);
  if (Holds(previous, value) && settings.status() == QSettings::NoError) return true;
  Apply(settings, key, value);
  settings.sync();
  if (settings.status() == QSettings::NoError) return true;
  Apply(settings, key, previous);
  return false;
}

}  // namespace

std::optional<std::int32_t> ParseInteger(std::u16string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) {
    negative = text[0] == u'-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (char16_t unit : text) {
    if (unit < u'0' || unit > u'9') return std::nullopt;
    magnitude = magnitude * 10 + (unit - u'0');
    if (magnitude > 0xFFFFFFFFLL) return std::nullopt;
  }
  if (negative) {
    if (magnitude > 0x80000000LL) return std::nullopt;
    return static_cast<std::int32_t>(-magnitude);
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
}

SettingsStore::SettingsStore() {
  const std::u16string config = KnownFolderPath(KnownFolder::kConfig);
  if (!config.empty()) path_ = config + u"/Ostrel/Velmora.conf";
}

bool SettingsStore::IsValidName(std::u16string_view name) {
  return !name.empty() && name.find_first_of(u"/\\") == std::u16string_view::npos;
}

std::optional<std::u16string> SettingsStore::ReadText(std::u16string_view name) const {
  if (path_.empty() || !IsValidName(name)) return std::nullopt;
  const QVariant value = QSettings(ToQt(path_), QSettings::IniFormat).value(ToQt(name));
  if (!value.isValid()) return std::nullopt;
  // An unquoted value with commas, as a hand edit may leave it, reads as a list.
  if (value.typeId() == QMetaType::QStringList) return FromQt(value.toStringList().join(u", "));
  return FromQt(value.toString());
}

std::optional<std::int32_t> SettingsStore::ReadInteger(std::u16string_view name) const {
  const std::optional<std::u16string> text = ReadText(name);
  if (!text) return std::nullopt;
  return ParseInteger(*text);
}

bool SettingsStore::WriteText(std::u16string_view name, std::u16string_view text) {
  return Change(path_, name, QVariant(ToQt(text)));
}

bool SettingsStore::WriteInteger(std::u16string_view name, std::int32_t value) {
  return Change(path_, name, QVariant(static_cast<int>(value)));
}

bool SettingsStore::Remove(std::u16string_view name) {
  return ReadText(name).has_value() && Change(path_, name, QVariant());
}

std::vector<std::u16string> SettingsStore::ValueNames() const {
  std::vector<std::u16string> names;
  if (path_.empty()) return names;
  for (const QString& key : QSettings(ToQt(path_), QSettings::IniFormat).childKeys()) {
    names.push_back(FromQt(key));
  }
  return names;
}

bool SettingsStore::Exists() const {
  return !path_.empty() && QFileInfo::exists(ToQt(path_));
}

}  // namespace platform
