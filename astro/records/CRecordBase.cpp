/*
 * Keeps person records in order and finds them by name through a map from name index to position.
 * Records hold only numbers into the base's own pool, notes and pictures, so a record from another
 * base passes through Adopt before it is kept. StoreRecord takes single records, while the loaders
 * build each record at the end and let SettleLastRecord place it. Changes that may shift or rename
 * records mark the map stale, and the next lookup rebuilds it.
 */
#include "astro/records/CRecordBase.h"

#include <atomic>
#include <stdexcept>
#include <utility>

#include "core/bits/CMemoryByteReader.h"
#include "core/bits/CMemoryByteWriter.h"
#include "core/bits/CWordDict.h"
#include "core/text/Format.h"
#include "platform/MessageBox.h"

namespace {

std::atomic<CRecordBase*> g_global{nullptr};

constexpr std::u16string_view kPromptCaption = u"Velmora";

// Copies the pool of `from` into `to` through its saved form, so that every id stays.
void CopyPool(const CWordDict& from, CWordDict& to) {
  CMemoryByteWriter out;
  if (!from.Save(out)) return;
  CMemoryByteReader in(out.Bytes());
  to.LoadDataBlob(in);
}

}  // namespace

CRecordBase::CRecordBase() : pool_(std::make_unique<CWordDict>()) {}

CRecordBase::CRecordBase(std::u16string path, std::u16string title) : CRecordBase() {
  path_ = std::move(path);
  title_ = std::move(title);
}

CRecordBase::CRecordBase(const CRecordBase& other)
    : records_(other.records_),
      modified_(other.modified_),
      pool_(std::make_unique<CWordDict>()),
      notes_(other.notes_),
      pictures_(other.pictures_),
      path_(other.path_),
      title_(other.title_),
      secondPath_(other.secondPath_),
      stamp_(other.stamp_),
      refusal_(other.refusal_),
      nameMap_(other.nameMap_),
      nameMapStale_(other.nameMapStale_) {
  CopyPool(*other.pool_, *pool_);
}

// The source gets a new pool because members use pool_ without a null test, and its flag is
// cleared so that its destructor writes nothing.
CRecordBase::CRecordBase(CRecordBase&& other) noexcept
    : records_(std::move(other.records_)),
      modified_(std::exchange(other.modified_, false)),
      pool_(std::exchange(other.pool_, std::make_unique<CWordDict>())),
      notes_(std::move(other.notes_)),
      pictures_(std::move(other.pictures_)),
      path_(std::move(other.path_)),
      title_(std::move(other.title_)),
      secondPath_(std::move(other.secondPath_)),
      stamp_(std::exchange(other.stamp_, CDateTime(0))),
      refusal_(std::move(other.refusal_)),
      nameMap_(std::move(other.nameMap_)),
      nameMapStale_(std::exchange(other.nameMapStale_, false)) {
  other.records_.clear();
  other.nameMap_.clear();
}

CRecordBase::~CRecordBase() {
  // WriteText would show its error box for an empty path or refused writes, so both are ruled out
  // here.
  if (modified_ && !path_.empty() && refusal_.empty()) SaveText(u"", false);
}

const CPersonRecord& CRecordBase::At(int index) const {
  if (index < 0 || index >= Count()) throw std::invalid_argument("CRecordBase: index out of range");
  return records_[size_t(index)];
}

CPersonRecord& CRecordBase::At(int index) {
  if (index < 0 || index >= Count()) throw std::invalid_argument("CRecordBase: index out of range");
  // The caller may change NameIndex through the reference, so the map is given up in advance. A
  // lookup makes it current again, so fetch the record anew before a later rename.
  nameMapStale_ = true;
  return records_[size_t(index)];
}

void CRecordBase::RefreshNameMap() const {
  if (!nameMapStale_) return;
  nameMap_.clear();
  // Going backwards lets the first record win: for name indices 7, 9, 7 the entry for 7 is set to
  // 2 and then to 0.
  for (size_t i = records_.size(); i-- > 0;) nameMap_[records_[i].NameIndex] = int(i);
  nameMapStale_ = false;
}

int CRecordBase::FindByNameIndex(int32_t nameIndex) const {
  RefreshNameMap();
  const auto found = nameMap_.find(nameIndex);
  return found == nameMap_.end() ? -1 : found->second;
}

void CRecordBase::RemoveAt(int index) {
  if (index < 0 || index >= Count()) throw std::invalid_argument("CRecordBase: index out of range");
  records_.erase(size_t(index));
  // Later positions drop by one, so their map entries no longer hold. The modified flag is left to
  // the caller.
  nameMapStale_ = true;
}

void CRecordBase::Clear() {
  records_.clear();
  nameMap_.clear();
  nameMapStale_ = false;
  if (pool_->NodeCount() > 1) pool_->Free();
  notes_.clear();
  pictures_.clear();
  modified_ = false;
}

void CRecordBase::Append(CPersonRecord record, int32_t nameIndex) {
  records_.push_back(std::move(record));
  // try_emplace keeps an entry that is there, so the first record of a name stays the one found; a
  // stale map gets the record at its rebuild.
  if (!nameMapStale_) nameMap_.try_emplace(nameIndex, Count() - 1);
}

void CRecordBase::SettleLastRecord(bool named) {
  CPersonRecord& record = records_[records_.size() - 1];
  if (nameMapStale_) {
    // Taken out first, so that the rebuild inside StoreRecord cannot find this record as its own
    // earlier namesake.
    CPersonRecord moved = std::move(record);
    records_.pop_back();
    StoreRecord(*this, false, false, false, std::move(moved));
    return;
  }
  if (!named) {
    records_.pop_back();
    return;
  }
  // For name indices 5, 8, 5 the third record finds position 0, is moved there and is popped,
  // leaving two records in the order 5, 8.
  const auto [found, added] = nameMap_.try_emplace(record.NameIndex, Count() - 1);
  if (added) return;
  records_[size_t(found->second)] = std::move(record);
  records_.pop_back();
}

void CRecordBase::Adopt(const CRecordBase& source, CPersonRecord& record) {
  if (&source == this) return;
  record.SetName(record.Name(source), *this);
  if (record.TextIndex != -1) record.TextIndex = InternWord(source.Word(record.TextIndex));
  const CRecordNote* note = source.Note(record.NotesIndex);
  record.NotesIndex = note != nullptr ? AddNote(*note) : -1;
  const CRecordPicture* picture = source.Picture(record.PictureIndex);
  record.PictureIndex = picture != nullptr ? AddPicture(*picture) : -1;
}

bool CRecordBase::StoreRecord(const CRecordBase& source, bool markModified, bool prompt,
                              bool overwriteWithoutAsking, CPersonRecord record) {
  const std::u16string name = record.Name(source);
  if (name.empty()) return false;
  // An index of another base means nothing here, so the name is looked up by its text. FindWord
  // adds nothing, so a refused store leaves the pool as it was.
  const int32_t nameIndex = &source == this ? record.NameIndex : FindWord(name);
  const int found = nameIndex == -1 ? -1 : FindByNameIndex(nameIndex);
  const bool wasModified = modified_;
  if (markModified) modified_ = true;

  if (found < 0 && overwriteWithoutAsking) {
    Adopt(source, record);
    // Read before the call: the order in which arguments are evaluated is unspecified, and the
    // move could come first.
    const int32_t storedName = record.NameIndex;
    Append(std::move(record), storedName);
    return true;
  }
  if (prompt) {
    const std::u16string text =
        found < 0 ? FormatText(u"Новая запись \"%s\".\nСохранить ее?", name)
        : overwriteWithoutAsking
            ? FormatText(u"Запись \"%s\" уже существует.\nПерезаписать?", name)
            : FormatText(u"Запись \"%s\" была изменена.\nСохранить изменения?", name);
    const int answer = platform::ShowMessageBox(text, kPromptCaption,
                                                platform::MB_YESNO | platform::MB_ICONINFORMATION);
    if (answer != platform::IDYES) {
      modified_ = wasModified;
      return false;
    }
  }
  Adopt(source, record);
  if (found < 0) {
    const int32_t storedName = record.NameIndex;
    Append(std::move(record), storedName);
    return true;
  }
  records_[size_t(found)] = std::move(record);
  return false;
}

int32_t CRecordBase::InternWord(std::u16string_view text) { return int32_t(pool_->AddWord(text)); }

// Walks the pool's tree from node 0, one child per letter, then takes the child for the closing
// zero, whose node is the id. A mere beginning of a stored word has no such child and gives -1.
int32_t CRecordBase::FindWord(std::u16string_view text) const {
  uint32_t node = 0;
  for (char16_t letter : text) {
    if (letter == 0) break;
    node = pool_->FindOrAddChild(node, letter, false);
    if (node == 0) return -1;
  }
  node = pool_->FindOrAddChild(node, 0, false);
  return node == 0 ? -1 : int32_t(node);
}

bool CRecordBase::IsWordIndex(int32_t index) const {
  if (index <= 0 || uint32_t(index) >= pool_->NodeCount()) return false;
  // A node inside a word has a number too; only an end node comes back to itself when its word is
  // looked up.
  return FindWord(Word(index)) == index;
}

std::u16string CRecordBase::Word(int32_t index) const {
  if (index <= 0) return {};
  return std::u16string(pool_->GetWord(WordId(index)));
}

int32_t CRecordBase::AddNote(CRecordNote note) {
  notes_.push_back(std::move(note));
  return int32_t(notes_.size() - 1);
}

const CRecordNote* CRecordBase::Note(int32_t index) const {
  if (index < 0 || size_t(index) >= notes_.size()) return nullptr;
  // The pointer lasts until the next AddNote, which may move the vector's storage.
  return &notes_[size_t(index)];
}

int32_t CRecordBase::AddPicture(CRecordPicture picture) {
  pictures_.push_back(std::move(picture));
  return int32_t(pictures_.size() - 1);
}

CRecordPicture* CRecordBase::Picture(int32_t index) {
  if (index < 0 || size_t(index) >= pictures_.size()) return nullptr;
  return &pictures_[size_t(index)];
}

const CRecordPicture* CRecordBase::Picture(int32_t index) const {
  if (index < 0 || size_t(index) >= pictures_.size()) return nullptr;
  return &pictures_[size_t(index)];
}

CRecordBase* CRecordBase::Global() { return g_global.load(); }

void CRecordBase::SetGlobal(CRecordBase* base) { g_global.store(base); }
