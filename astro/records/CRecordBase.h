#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "astro/records/CPersonRecord.h"
#include "astro/records/CRecordNote.h"
#include "astro/records/CRecordPicture.h"
#include "core/memory/ChunkedVector.h"
#include "core/time/CDateTime.h"

class CWordDict;

// A named collection of person records: the records, a pool in which their names and texts are
// interned, their notes and pictures, the file it belongs to and a stamp. Read from and written
// to text bases (own lines or ZET lines, ".zbs", "CHist.ini") and the reference base ("QF.qfb").
class CRecordBase {
 public:
  // Longest text of an inflated reference-base note, bytes.
  static constexpr size_t kMaxNoteBytes = 1 << 20;

  // No records, not modified, empty pool, notes and pictures, no paths, zero stamp.
  CRecordBase();
  // An empty base of the file `path`, shown as `title`.
  CRecordBase(std::u16string path, std::u16string title);
  // A copy of everything: records, pool, notes, pictures, paths, title, flag and stamp.
  CRecordBase(const CRecordBase& other);
  // Takes over everything of `other`, which is left empty and unmodified.
  CRecordBase(CRecordBase&& other) noexcept;
  CRecordBase& operator=(const CRecordBase&) = delete;
  CRecordBase& operator=(CRecordBase&&) = delete;
  // A modified base with a file is written to it (and to the second path when set) as ZET lines.
  ~CRecordBase();

  // Sets or clears the modified flag.
  void SetModified(bool modified) { modified_ = modified; }
  // Whether the records changed since the last load or save.
  bool IsModified() const { return modified_; }

  // Number of records.
  int Count() const { return int(records_.size()); }
  // Record `index`; throws std::invalid_argument outside 0 .. Count() - 1.
  const CPersonRecord& At(int index) const;
  CPersonRecord& At(int index);
  // Index of the first record with the name index `nameIndex`; -1 when none.
  int FindByNameIndex(int32_t nameIndex) const;
  // Removes record `index`, the later ones moving down by one; throws std::invalid_argument
  // outside 0 .. Count() - 1.
  void RemoveAt(int index);
  // Drops records, pool, notes and pictures; the flag is cleared. Paths and stamp stay.
  void Clear();

  // Adds `record` (whose indices refer to `source`) or replaces the record of the same name,
  // asking first when `prompt` is set (caption "Velmora", Yes and No). From another base the
  // name, text, note and picture are taken over into this one. With `markModified` the base is
  // marked modified; a refused store leaves the flag as it was before the call. True when the
  // record was appended; a replacement, a refusal or an empty name give false.
  bool StoreRecord(const CRecordBase& source, bool markModified, bool prompt,
                   bool overwriteWithoutAsking, CPersonRecord record);

  // Reads a text base of own lines, replacing the contents; false when the file cannot be read.
  bool LoadText(std::u16string_view path);
  // Writes the records as own lines (`ownForm`) or ZET lines to `path`, or, for an empty path,
  // to the base's file after its second path (when set). The old file stays as the backup.
  // True without writing when there are no records or nothing changed; false after the box
  // "Сохранение записей невозможно!" when a file cannot be written or is the base's own file
  // while its writes are refused.
  bool SaveText(std::u16string_view path, bool ownForm);

  // Refuses every write of the base's own files (its path and second path) for `reason` (a
  // text for the user), as for a file that exists but could not be read or that another copy
  // of the program owns; an empty reason allows them again.
  void RefuseWrites(std::u16string reason) { refusal_ = std::move(reason); }
  // Why the base's own files are not written; empty when they are.
  const std::u16string& WriteRefusal() const { return refusal_; }

  // Reads the reference base at `path`, replacing the contents. Any fault shows
  // "Файл %s поврежден или не найден!", leaves the base empty and gives false.
  bool LoadReference(std::u16string_view path);
  // Writes the reference base to `path` and its stamp file beside it (extension "qfc"), with
  // the current moment as the stamp. True at once for no records; false when a file cannot be
  // written.
  bool SaveReference(std::u16string_view path);

  // Id of `text` in the pool, adding it when new.
  int32_t InternWord(std::u16string_view text);
  // Id of `text` in the pool; -1 when it is not there.
  int32_t FindWord(std::u16string_view text) const;
  // Whether `index` is the id of a word of the pool.
  bool IsWordIndex(int32_t index) const;
  // The word `index` of the pool; "" when it is none.
  std::u16string Word(int32_t index) const;
  // The pool.
  const CWordDict& Pool() const { return *pool_; }

  // Appends a note; gives its index.
  int32_t AddNote(CRecordNote note);
  // Note `index`; null outside the notes.
  const CRecordNote* Note(int32_t index) const;
  // Number of notes.
  int NoteCount() const { return int(notes_.size()); }
  // Appends a picture; gives its index.
  int32_t AddPicture(CRecordPicture picture);
  // Picture `index`; null outside the pictures.
  CRecordPicture* Picture(int32_t index);
  const CRecordPicture* Picture(int32_t index) const;
  // Number of pictures.
  int PictureCount() const { return int(pictures_.size()); }

  // The base's file (the system's form of a name).
  const std::u16string& Path() const { return path_; }
  void SetPath(std::u16string path) { path_ = std::move(path); }
  // A second file written together with the base's file; empty for none.
  const std::u16string& SecondPath() const { return secondPath_; }
  void SetSecondPath(std::u16string path) { secondPath_ = std::move(path); }
  // The name shown for the base: its file's name without folder and extension.
  const std::u16string& Title() const { return title_; }
  // Moment the reference base was written; zero when none was read or written.
  CDateTime Stamp() const { return stamp_; }

  // The record history of the running program; null when none is installed.
  static CRecordBase* Global();
  // Installs `base` as the global base (null: none); the caller keeps it alive meanwhile.
  static void SetGlobal(CRecordBase* base);

 private:
  // Appends `record` under `nameIndex`.
  void Append(CPersonRecord record, int32_t nameIndex);
  // Keeps the record just read in place as the last one as StoreRecord would have stored it:
  // dropped when not `named` (its name is empty), moved over the record of the same name when
  // there is one.
  void SettleLastRecord(bool named);
  // Makes `record`'s indices refer to this base, copying name, text, note and picture from
  // `source`.
  void Adopt(const CRecordBase& source, CPersonRecord& record);
  // Rebuilds the name-index map when records may have changed behind it.
  void RefreshNameMap() const;
  // The bytes of the records as text lines.
  std::string TextBytes(bool ownForm) const;
  // Writes the text form to `target`; false after the box when it cannot be written.
  bool WriteText(std::u16string_view target, bool ownForm) const;
  // Reads the reference base from its bytes; false on any fault.
  bool ReadReference(const std::vector<uint8_t>& bytes);

  ChunkedVector<CPersonRecord> records_;  // in a few big chunks, not one allocation each
  bool modified_ = false;
  std::unique_ptr<CWordDict> pool_;
  std::vector<CRecordNote> notes_;
  std::vector<CRecordPicture> pictures_;
  std::u16string path_;
  std::u16string title_;
  std::u16string secondPath_;
  CDateTime stamp_{0};
  std::u16string refusal_;  // why the own files are not written; empty when they are
  mutable std::unordered_map<int32_t, int> nameMap_;  // name index -> first record
  mutable bool nameMapStale_ = false;                 // records changed through At
};
