// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The archive module VXKOMP.
//
// VXK archive layout (integers little-endian, N members, L name bytes, D
// bytes of data area):
//
//   0    "VXK"
//   3    98 bytes, not interpreted
//   101  int32 FormatVersion (20000)
//   105  int32 Application
//   109  int32 Filescount (N >= 1)
//   113  int32 DataVersion
//   117  uint16 UserParam
//   119  10 bytes, not interpreted
//   129  byte 200
//   130  N entries of 36 bytes: FileNumber (i + 1), OrigSize, ComprSize,
//        DataOffset, NameOffset, Crc, Method, Reserved28, Reserved32
//   130 + 36N  byte 202
//   131 + 36N  int32 NamesLength (L >= 1)
//   135 + 36N  names block: each name ends in "*"
//   135 + 36N + L  data area: per member 203, int32 FileNumber, ComprSize
//        stored bytes, 204; D is the sum of ComprSize + 6 and at least 1
//   then a trailer of 15 bytes, not interpreted; nothing follows it.
//
// Method 0 stores a member as it is, method 1 as one zlib stream. Every
// member carries the checksum VXM_GetCRC32 of its original bytes.

#include "archive/vxkomp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "archive/vxkomp_internal.h"
#include "common/report.h"
#include "platform/paths.h"

namespace {

constexpr std::int32_t kFormatVersion = 20000;
constexpr std::int64_t kHeaderVersionOffset = 101;
constexpr std::int64_t kMark200Offset = 129;
constexpr std::int64_t kEntrySize = 36;
constexpr std::int64_t kTrailerSize = 15;
constexpr std::int64_t kFixedSize = 150;  // header, marks, NamesLength and trailer
constexpr std::uint8_t kMark200 = 200;
constexpr std::uint8_t kMark202 = 202;
constexpr std::uint8_t kMark203 = 203;
constexpr std::uint8_t kMark204 = 204;
constexpr std::int64_t kRecordHeaderSize = 5;  // mark 203 and the FileNumber
constexpr std::size_t kCrcPiece = 65000;
constexpr std::size_t kInflatePiece = 4096;
constexpr std::int64_t kMaxReservation = 16 * 1024 * 1024;

const std::string kQuote = "\"";
const std::string kNotInitialised = ": Ještě nebyla provedena inicializace modulu VXKOMP";

std::int32_t GetInt32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) |
                                     (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

void Report(const std::string& text) { VX_Message(vx::kMessageError, text); }

// A file kept open for reading. Reads give the number of bytes delivered,
// fewer at the end of the file, -1 when the system fails.
class ArchiveFile {
public:
    ArchiveFile() = default;
    ~ArchiveFile() { Close(); }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    bool Open(const std::string& path) {
        Close();
        do {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) return false;
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            Close();
            return false;
        }
        size_ = st.st_size;
        position_ = 0;
        return true;
    }

    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        size_ = 0;
    }

    bool IsOpen() const { return fd_ >= 0; }
    std::int64_t Size() const { return size_; }
    std::int64_t Position() const { return position_; }
    void Seek(std::int64_t position) { position_ = position; }

    std::int64_t ReadAt(std::int64_t offset, void* destination, std::size_t size) const {
        auto* out = static_cast<std::uint8_t*>(destination);
        std::size_t done = 0;
        while (done < size) {
            ssize_t n = ::pread(fd_, out + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return -1;
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        return static_cast<std::int64_t>(done);
    }

    // Reads at the position and advances it by what was delivered.
    std::int64_t Read(void* destination, std::size_t size) {
        std::int64_t n = ReadAt(position_, destination, size);
        if (n > 0) position_ += n;
        return n;
    }

private:
    int fd_ = -1;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};

// A slot of the name index: the hash of a folded member name and the first
// entry of the table that holds that name; entry -1 marks a free slot.
struct IndexSlot {
    std::uint32_t Hash = 0;
    std::int32_t Entry = -1;
};

struct VxkArchive {
    bool Open = false;
    std::string FileName = "*";
    std::int32_t Index = 0;
    std::int32_t FormatVersion = 0;
    std::int32_t Filescount = 0;
    std::int32_t Application = 0;
    std::int32_t DataVersion = 0;
    std::uint16_t UserParam = 0;
    vxk::MemoryStream Table;
    vxk::MemoryStream Names;
    vxk::MemoryStream Data;  // memory mode only
    ArchiveFile File;        // file mode only
    std::int32_t OpenMode = 0;
    std::int64_t DataStart = 0;
    std::int64_t DataSize = 0;  // D
    // Open addressing with linear probing over the folded names of up to
    // kMaxIndexedName bytes; its size is a power of two and at least twice
    // the number of entries.
    std::vector<IndexSlot> NameIndex;
    // Entries, in table order, whose names may be longer than that.
    std::vector<std::int32_t> LongNames;
    // Memory mode: the entries whose extraction passed the length and
    // checksum tests. The data copy and the table never change while the
    // slot is open, so such a member inflates to the same bytes again and
    // its checksum need not be summed a second time.
    std::vector<bool> Verified;
};

struct ModuleState {
    bool Initialised = false;
    std::string BaseDirectory;
    std::int32_t OpenCount = 0;
    std::int64_t AllocatedBytes = 0;
    std::int32_t SystemArchiveNumber = -1;
    std::array<VxkArchive, kVxkSlotCount> VXK_Data;
    vxk::MemoryStream OutputStream;
    vxk::MemoryStream ComprStream;
    std::vector<std::uint8_t> RecordBuffer;  // a small record read from an open file
    // libdeflate's decompressor is not thread-safe; the module has one.
    std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> Inflater{
        nullptr, &libdeflate_free_decompressor};
};

ModuleState& M() {
    static ModuleState state;
    return state;
}

void ReleaseSlot(VxkArchive& slot) {
    slot.Table.Clear();
    slot.Names.Clear();
    slot.Data.Clear();
    slot.File.Close();
    slot.DataSize = 0;
    std::vector<IndexSlot>().swap(slot.NameIndex);
    std::vector<std::int32_t>().swap(slot.LongNames);
    std::vector<bool>().swap(slot.Verified);
}

// --- Opening -------------------------------------------------------------

enum class Step { Ok, Short, Failed };

// Reads one value or block of the archive at the file position.
class HeaderReader {
public:
    explicit HeaderReader(ArchiveFile& file) : file_(file) {}

    Step Bytes(void* destination, std::size_t size) {
        std::int64_t n = file_.Read(destination, size);
        if (n < 0) return Step::Failed;
        return static_cast<std::size_t>(n) == size ? Step::Ok : Step::Short;
    }
    Step Byte(std::uint8_t& value) { return Bytes(&value, 1); }
    Step Int32(std::int32_t& value) {
        std::uint8_t raw[4];
        Step s = Bytes(raw, 4);
        if (s == Step::Ok) value = GetInt32(raw);
        return s;
    }
    Step UInt16(std::uint16_t& value) {
        std::uint8_t raw[2];
        Step s = Bytes(raw, 2);
        if (s == Step::Ok) value = static_cast<std::uint16_t>(raw[0] | (raw[1] << 8));
        return s;
    }
    // Copies size bytes into a fresh stream; a block longer than the rest
    // of the file is short before anything is allocated.
    Step Block(vxk::MemoryStream& stream, std::int64_t size) {
        stream.Clear();
        if (size < 0 || size > file_.Size() - file_.Position()) return Step::Short;
        std::span<std::uint8_t> bytes = stream.ResizeForOverwrite(static_cast<std::size_t>(size));
        Step s = Bytes(bytes.data(), bytes.size());
        if (s != Step::Ok) stream.Clear();
        stream.SetPosition(0);
        return s;
    }

private:
    ArchiveFile& file_;
};

char FoldChar(std::uint8_t c) {
    return static_cast<char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
}

// FNV-1a over the folded bytes.
std::uint32_t NameHash(const std::uint8_t* p, std::size_t n) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<std::uint8_t>(FoldChar(p[i]))) * 16777619u;
    return h;
}

// Longer names are kept out of the index, so that opening an archive whose
// entries share or overlap long names costs no more than a bounded look at
// each entry.
constexpr std::size_t kMaxIndexedName = 1024;

enum class NameKind { None, Indexed, Long };

// The stored name of an entry, up to its terminator. None when NameOffset
// lies outside the names copy or the name has no terminator (it matches
// nothing), Long when no terminator follows within kMaxIndexedName bytes.
NameKind StoredName(const VxkArchive& slot, std::int64_t entry, const std::uint8_t*& begin,
                    std::size_t& size) {
    const std::int32_t offset = GetInt32(slot.Table.Data() + entry * kEntrySize + 16);
    if (offset < 0 || offset >= slot.Names.Size()) return NameKind::None;
    const std::uint8_t* p = slot.Names.Data() + offset;
    const std::size_t room = static_cast<std::size_t>(slot.Names.Size() - offset);
    const void* end = std::memchr(p, '*', std::min(room, kMaxIndexedName + 1));
    if (!end) return room > kMaxIndexedName ? NameKind::Long : NameKind::None;
    begin = p;
    size = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - p);
    return NameKind::Indexed;
}

bool SameFoldedName(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (FoldChar(a[i]) != FoldChar(b[i])) return false;
    return true;
}

// Indexes every name that can match a request, each under its first entry
// in table order.
void BuildNameIndex(VxkArchive& slot) {
    std::size_t size = 16;
    while (size < 2 * static_cast<std::size_t>(slot.Filescount)) size *= 2;
    slot.NameIndex.assign(size, IndexSlot{});
    const std::size_t mask = size - 1;
    for (std::int64_t i = 0; i < slot.Filescount; ++i) {
        const std::uint8_t* name = nullptr;
        std::size_t length = 0;
        const NameKind kind = StoredName(slot, i, name, length);
        if (kind == NameKind::Long) slot.LongNames.push_back(static_cast<std::int32_t>(i));
        if (kind != NameKind::Indexed) continue;
        const std::uint32_t hash = NameHash(name, length);
        std::size_t at = hash & mask;
        bool known = false;
        for (; slot.NameIndex[at].Entry != -1; at = (at + 1) & mask) {
            const IndexSlot& held = slot.NameIndex[at];
            if (held.Hash != hash) continue;
            const std::uint8_t* other = nullptr;
            std::size_t otherLength = 0;
            StoredName(slot, held.Entry, other, otherLength);
            if (otherLength == length && SameFoldedName(other, name, length)) {
                known = true;
                break;
            }
        }
        if (!known) slot.NameIndex[at] = IndexSlot{hash, static_cast<std::int32_t>(i)};
    }
}

// Steps from opening the file on; reports its own failure.
bool OpenInto(VxkArchive& slot, const std::string& fileName, std::int32_t mode) {
    ModuleState& m = M();
    const std::string prefix = "VXK_OpenArchive: Soubor " + kQuote + fileName + kQuote;
    const std::string damaged = prefix + " má chybnou strukturu dat nebo je poškozen ";
    const std::string readFailure = "VXK_OpenArchive: Není možné číst data ze souboru " + kQuote +
                                    fileName + kQuote + " (při čtení dat došlo k chybě) ";

    std::string path = platform::ResolvePath(fileName).value_or(fileName);
    if (!slot.File.Open(path)) {
        Report("VXK_OpenArchive: Není možné číst data ze souboru " + kQuote + fileName + kQuote +
               " (soubor není možné otevřít) ");
        return false;
    }
    HeaderReader in(slot.File);
    auto fail = [&](const std::string& text) {
        Report(text);
        return false;
    };
    auto ok = [&](Step s) {
        if (s == Step::Ok) return true;
        Report(readFailure);
        return false;
    };

    static constexpr char kMagic[3] = {'V', 'X', 'K'};
    for (char expected : kMagic) {
        std::uint8_t b = 0;
        Step s = in.Byte(b);
        if (s == Step::Failed) return ok(s);
        if (s == Step::Short || b != static_cast<std::uint8_t>(expected))
            return fail(prefix + " není VXK archív");
    }

    slot.File.Seek(kHeaderVersionOffset);
    if (!ok(in.Int32(slot.FormatVersion))) return false;
    if (slot.FormatVersion != kFormatVersion)
        return fail(prefix + " má nepodporovanou verzi vnitřního formátu ( " +
                    std::to_string(slot.FormatVersion) + ")");
    if (!ok(in.Int32(slot.Application)) || !ok(in.Int32(slot.Filescount)) ||
        !ok(in.Int32(slot.DataVersion)) || !ok(in.UInt16(slot.UserParam)))
        return false;

    slot.File.Seek(kMark200Offset);
    std::uint8_t mark = 0;
    if (!ok(in.Byte(mark))) return false;
    if (mark != kMark200) return fail(damaged + "(Nesouhlasi kontr. zn #200)");

    if (slot.Filescount < 0)
        return fail(damaged + "(pocetsoub=" + std::to_string(slot.Filescount) + ")");
    if (slot.Filescount == 0)
        return fail("VXK_OpenArchive: Archív " + kQuote + fileName + kQuote +
                    " neobsahuje žádné soubory (Filescount=0)");

    const std::int64_t count = slot.Filescount;
    if (!ok(in.Block(slot.Table, count * kEntrySize))) return false;

    if (!ok(in.Byte(mark))) return false;
    if (mark != kMark202) return fail(damaged + "(Nesouhlasi kontr. zn #202)");

    std::int32_t namesLength = 0;
    if (!ok(in.Int32(namesLength))) return false;
    if (namesLength < 0) return ok(Step::Short);
    if (namesLength > 0 && !ok(in.Block(slot.Names, namesLength))) return false;

    std::int64_t dataSize = 0;
    const std::uint8_t* table = slot.Table.Data();
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = table + i * kEntrySize;
        if (GetInt32(entry) != i + 1) return fail(damaged + "(FileTable: FileNumber)");
        dataSize += static_cast<std::int64_t>(GetInt32(entry + 8)) + 6;
    }

    const std::int64_t left = slot.File.Size() - slot.File.Position();
    if (namesLength == 0 || left != dataSize + kTrailerSize)
        return fail(damaged +
                    "(Neočekávaná délka datové oblasti archívu) (FileTable: Sum(ComprSize))");
    if (dataSize < 1)
        return fail("VXK_OpenArchive: Archív " + kQuote + fileName + kQuote +
                    " neobsahuje žádná data (veldat<1)");

    m.AllocatedBytes += slot.Table.Size() + slot.Names.Size();
    slot.DataStart = slot.File.Position();
    slot.DataSize = dataSize;
    slot.OpenMode = mode;

    if (mode == kVxkMemoryMode) {
        std::span<std::uint8_t> bytes =
            slot.Data.ResizeForOverwrite(static_cast<std::size_t>(dataSize));
        Step s = in.Bytes(bytes.data(), bytes.size());
        if (s == Step::Failed) return ok(s);
        if (s == Step::Short)
            return fail(damaged +
                        "(velikost datové oblasti archívu neodpovídá údajům uvedeným v tabulce "
                        "souborů archívu)");
        slot.Data.SetPosition(0);
        if (slot.Data.Size() != dataSize) {
            VX_InternalError(70, "VXK_OpenArchive: Chybná délka datové oblasti archívu v paměti ( " +
                                     std::to_string(slot.Data.Size()) + " B  místo " +
                                     std::to_string(dataSize) + " B )");
            return false;
        }
        const std::int64_t held = slot.Table.Size() + slot.Names.Size() + slot.Data.Size() + kFixedSize;
        if (held != slot.File.Size()) {
            VX_InternalError(71, "VXK_OpenArchive: Chybná délka dat archívu v paměti ( " +
                                     std::to_string(held) + " B  místo " +
                                     std::to_string(slot.File.Size()) + " B )");
            return false;
        }
        m.AllocatedBytes += dataSize;
        slot.File.Close();
    } else {
        slot.File.Close();
        if (!slot.File.Open(path)) {
            Report("VXK_OpenArchive: Není možné číst data ze souboru " + kQuote + fileName + kQuote +
                   " (soubor není možné otevřít) ");
            return false;
        }
    }
    BuildNameIndex(slot);
    if (mode == kVxkMemoryMode) slot.Verified.assign(static_cast<std::size_t>(slot.Filescount), false);
    return true;
}

// --- Lookup --------------------------------------------------------------

vxk_File EntryAt(const VxkArchive& slot, std::int64_t index) {
    const std::uint8_t* e = slot.Table.Data() + index * kEntrySize;
    vxk_File f;
    f.FileNumber = GetInt32(e);
    f.OrigSize = GetInt32(e + 4);
    f.ComprSize = GetInt32(e + 8);
    f.DataOffset = GetInt32(e + 12);
    f.NameOffset = GetInt32(e + 16);
    f.Crc = GetInt32(e + 20);
    f.Method = GetInt32(e + 24);
    f.Reserved28 = GetInt32(e + 28);
    f.Reserved32 = GetInt32(e + 32);
    return f;
}

// The name at offset, up to its terminator, equals the folded request.
bool NameMatches(const vxk::MemoryStream& names, std::int32_t offset, const std::string& folded) {
    if (offset < 0 || offset >= names.Size()) return false;
    const std::uint8_t* p = names.Data() + offset;
    const std::size_t room = static_cast<std::size_t>(names.Size() - offset);
    // A name of another length has no terminator right after the request's
    // length; most entries end here.
    if (folded.size() >= room || p[folded.size()] != '*') return false;
    for (std::size_t i = 0; i < room; ++i) {
        if (p[i] == '*') return i == folded.size();
        if (i == folded.size() || FoldChar(p[i]) != folded[i]) return false;
    }
    return false;
}

std::string LoosePath(const std::string& name) {
    return platform::JoinPath(M().BaseDirectory, name);
}

// The first entry of the slot whose name matches the folded request, -1
// for none: one probe of the name index (a walk of the long names for a
// request too long for the index).
std::int64_t FindEntry(const VxkArchive& slot, const std::string& folded, std::uint32_t hash) {
    if (folded.size() > kMaxIndexedName) {
        for (std::int32_t entry : slot.LongNames) {
            const std::uint8_t* e = slot.Table.Data() + static_cast<std::int64_t>(entry) * kEntrySize;
            if (NameMatches(slot.Names, GetInt32(e + 16), folded)) return entry;
        }
        return -1;
    }
    const std::size_t mask = slot.NameIndex.size() - 1;
    for (std::size_t at = hash & mask; slot.NameIndex[at].Entry != -1; at = (at + 1) & mask) {
        const IndexSlot& held = slot.NameIndex[at];
        if (held.Hash != hash) continue;
        const std::uint8_t* e = slot.Table.Data() + static_cast<std::int64_t>(held.Entry) * kEntrySize;
        if (NameMatches(slot.Names, GetInt32(e + 16), folded)) return held.Entry;
    }
    return -1;
}

// Steps 3 and 4 of the lookup: a slot, LooseFileLocation or -1. Slots are
// tried in their order and within one the first entry of a name wins.
std::int32_t Locate(const std::string& folded, vxk_File* file) {
    ModuleState& m = M();
    const std::uint32_t hash =
        NameHash(reinterpret_cast<const std::uint8_t*>(folded.data()), folded.size());
    for (VxkArchive& slot : m.VXK_Data) {
        if (!slot.Open || slot.NameIndex.empty()) continue;
        const std::int64_t i = FindEntry(slot, folded, hash);
        if (i < 0) continue;
        if (file) {
            *file = EntryAt(slot, i);
            file->Name = folded;
        }
        return slot.Index;
    }
    if (platform::FileExists(LoosePath(folded))) return LooseFileLocation;
    return -1;
}

// --- Extraction ----------------------------------------------------------

// Up to size bytes of the slot's data area from offset; the count
// delivered, -1 when the file cannot be read. Nothing outside the data area
// is ever read.
std::int64_t ReadDataArea(const VxkArchive& slot, std::int64_t offset, void* destination,
                          std::size_t size) {
    if (offset < 0 || offset >= slot.DataSize) return 0;
    const std::size_t count = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(size), slot.DataSize - offset));
    if (slot.OpenMode == kVxkMemoryMode) {
        if (offset + static_cast<std::int64_t>(count) > slot.Data.Size()) return -1;
        std::memcpy(destination, slot.Data.Data() + offset, count);
        return static_cast<std::int64_t>(count);
    }
    return slot.File.ReadAt(slot.DataStart + offset, destination, count);
}

// Reads of one member record. In file mode a small record is read from the
// file at once and later reads are served from that copy.
class RecordReader {
public:
    RecordReader(const VxkArchive& slot, const vxk_File& file, std::vector<std::uint8_t>& buffer)
        : slot_(slot) {
        if (slot.OpenMode != kVxkFileMode) return;
        const std::int64_t size = kRecordHeaderSize + std::max<std::int32_t>(file.ComprSize, 0) + 1;
        if (size > kPrefetchLimit) return;
        buffer.resize(static_cast<std::size_t>(size));
        count_ = ReadDataArea(slot, file.DataOffset, buffer.data(), buffer.size());
        start_ = file.DataOffset;
        data_ = buffer.data();
    }

    // As ReadDataArea.
    std::int64_t Read(std::int64_t offset, void* destination, std::size_t size) const {
        if (data_ && count_ >= 0 && offset >= start_ &&
            offset + static_cast<std::int64_t>(size) <= start_ + count_) {
            std::memcpy(destination, data_ + (offset - start_), size);
            return static_cast<std::int64_t>(size);
        }
        if (data_ && count_ < 0) return -1;
        return ReadDataArea(slot_, offset, destination, size);
    }

    // Size bytes of the data area from offset where they already lie in
    // memory (the data copy or the record read at once): 1 with view set,
    // 0 when they must be read, -1 when they cannot be.
    int InPlace(std::int64_t offset, std::size_t size, std::span<const std::uint8_t>& view) const {
        const std::int64_t end = offset + static_cast<std::int64_t>(size);
        if (slot_.OpenMode == kVxkMemoryMode) {
            if (offset < 0 || end > slot_.Data.Size()) return -1;
            view = {slot_.Data.Data() + offset, size};
            return 1;
        }
        if (data_ && count_ < 0) return -1;
        if (data_ && offset >= start_ && end <= start_ + count_) {
            view = {data_ + (offset - start_), size};
            return 1;
        }
        return 0;
    }

private:
    static constexpr std::int64_t kPrefetchLimit = 64 * 1024;
    const VxkArchive& slot_;
    const std::uint8_t* data_ = nullptr;
    std::int64_t start_ = 0;
    std::int64_t count_ = 0;
};

const char kWriteError[] =
    "VXK_Copress: Nepodařilo se zapsat dekomprimovana data do streamu (tato chyba je "
    "pravděpodobně způsobena nedostatkem paměti) (MemoryStream write error)";
const char kInflateError[] =
    "VXK_Copress: Při Dekomprimaci dat došlo k chybě (chyba Dekompr. algoritmu nebo nedostatek "
    "paměti) (Decompresion error)";

// Deflate packs at most 1032 bytes into one; a zlib stream of n bytes
// cannot inflate to more than this.
std::int64_t MostInflated(std::size_t compressed) {
    return static_cast<std::int64_t>(compressed) * 1032 + 64;
}

enum class Inflated { Ok, TooLong, Failed };

// zlib's inflate of one zlib stream into dest, in pieces of kInflatePiece,
// until the stream ends or the input is used up; bytes after the stream are
// ignored. With a limit (not negative) it stops after the piece that takes
// the output past the limit; capped, it keeps no byte past the limit and
// answers TooLong instead. Reports its own failure.
Inflated ZlibInflate(vxk::MemoryStream& dest, std::span<const std::uint8_t> source,
                     std::int64_t limit, bool capped) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        Report(kInflateError);
        return Inflated::Failed;
    }
    if (limit >= 0) {
        // Room for the expected output, but never more than the stream can
        // inflate to nor more than a bounded start; a larger output grows as
        // it comes.
        const std::int64_t room = std::min({limit, MostInflated(source.size()), kMaxReservation});
        try {
            dest.Reserve(static_cast<std::size_t>(dest.Size() + room));
        } catch (const std::bad_alloc&) {
            Report(kInflateError);
            inflateEnd(&z);
            return Inflated::Failed;
        }
    }
    z.next_in = const_cast<Bytef*>(source.data());
    z.avail_in = static_cast<uInt>(source.size());
    const std::int64_t start = dest.Size();
    std::int64_t produced = 0;
    std::uint8_t piece[kInflatePiece];
    Inflated result = Inflated::Ok;
    try {
        for (;;) {
            z.next_out = piece;
            z.avail_out = sizeof piece;
            int ret = inflate(&z, Z_NO_FLUSH);
            if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) {
                result = Inflated::Failed;
                break;
            }
            const std::size_t n = sizeof piece - z.avail_out;
            std::size_t keep = n;
            if (capped && produced + static_cast<std::int64_t>(n) > limit)
                keep = static_cast<std::size_t>(std::max<std::int64_t>(limit - produced, 0));
            dest.Write(piece, keep);
            produced += static_cast<std::int64_t>(n);
            if (ret == Z_STREAM_END || ret == Z_BUF_ERROR) break;
            if (limit >= 0 && produced > limit) break;
        }
    } catch (const std::bad_alloc&) {
        result = Inflated::Failed;
    }
    inflateEnd(&z);
    if (result == Inflated::Failed) {
        Report(kInflateError);
    } else if (capped && produced > limit) {
        dest.Truncate(static_cast<std::size_t>(start + limit));
        result = Inflated::TooLong;
    }
    return result;
}

// Inflates a member's zlib stream into the empty dest, expecting origSize
// bytes. libdeflate inflates the whole stream in one call straight into
// dest's storage and checks its Adler-32; what it refuses (corrupt,
// truncated, too long) goes through zlib, whose answer decides between a
// short output, a too-long one and corrupt data.
Inflated InflateMember(vxk::MemoryStream& dest, std::span<const std::uint8_t> source,
                       std::int32_t origSize) {
    ModuleState& m = M();
    const std::int64_t limit = std::max<std::int32_t>(origSize, 0);
    if (!m.Inflater) m.Inflater.reset(libdeflate_alloc_decompressor());
    if (m.Inflater && limit <= MostInflated(source.size())) {
        std::span<std::uint8_t> out;
        try {
            out = dest.ResizeForOverwrite(static_cast<std::size_t>(limit));
        } catch (const std::bad_alloc&) {
            Report(kInflateError);
            return Inflated::Failed;
        }
        std::uint8_t none = 0;
        std::size_t actual = 0;
        const libdeflate_result r =
            libdeflate_zlib_decompress(m.Inflater.get(), source.data(), source.size(),
                                       out.empty() ? &none : out.data(), out.size(), &actual);
        if (r == LIBDEFLATE_SUCCESS) {
            dest.Truncate(actual);
            return Inflated::Ok;
        }
        dest.Truncate(0);
    }
    return ZlibInflate(dest, source, limit, true);
}

std::int32_t ExtractFromArchive(VxkArchive& slot, const vxk_File& file) {
    ModuleState& m = M();
    const bool fileMode = slot.OpenMode == kVxkFileMode;
    const std::string readFailure = "VXK_GetFileStream: Nepodařilo se přečíst data z archívu: " +
                                    kQuote + slot.FileName + kQuote;
    const RecordReader record(slot, file, m.RecordBuffer);

    std::uint8_t head[kRecordHeaderSize];
    std::int64_t n = record.Read(file.DataOffset, head, sizeof head);
    if (n < 0) {
        Report(readFailure);
        return -1;
    }
    if (n != kRecordHeaderSize || head[0] != kMark203 || GetInt32(head + 1) != file.FileNumber) {
        if (fileMode)
            VX_InternalError(73, "VXK_GetFileStream: Chybná data archívu (OpenMode=1,(1))");
        else
            VX_InternalError(75, "VXK_GetFileStream: Chybná data archívu (OpenMode=0,(1))");
        return -1;
    }

    m.ComprStream.Clear();
    m.OutputStream.Clear();
    const std::int64_t stored = std::max<std::int32_t>(file.ComprSize, 0);
    const std::int64_t storedAt = static_cast<std::int64_t>(file.DataOffset) + kRecordHeaderSize;
    // The stored bytes: read in place where they lie in memory, otherwise
    // from the file, a stored member straight into the output stream.
    std::span<const std::uint8_t> source;
    bool storedInOutput = false;
    if (stored > 0) {
        if (storedAt + stored > slot.DataSize) {
            Report(readFailure);
            return -1;
        }
        const int held = record.InPlace(storedAt, static_cast<std::size_t>(stored), source);
        if (held < 0) {
            Report(readFailure);
            return -1;
        }
        if (held == 0) {
            storedInOutput = file.Method == 0;
            vxk::MemoryStream& into = storedInOutput ? m.OutputStream : m.ComprStream;
            std::span<std::uint8_t> bytes = into.ResizeForOverwrite(static_cast<std::size_t>(stored));
            n = ReadDataArea(slot, storedAt, bytes.data(), bytes.size());
            if (n != stored) {
                Report(readFailure);
                return -1;
            }
            source = bytes;
        }
    }

    std::uint8_t mark = 0;
    n = record.Read(storedAt + stored, &mark, 1);
    if (n < 0) {
        Report(readFailure);
        return -1;
    }
    if (n != 1 || mark != kMark204) {
        if (fileMode)
            VX_InternalError(77, "VXK_GetFileStream: Chybná data archívu (OpenMode=1,(2))");
        else
            VX_InternalError(76, "VXK_GetFileStream: Chybná data archívu (OpenMode=0,(2))");
        return -1;
    }

    if (static_cast<std::int64_t>(source.size()) != file.ComprSize) {
        VX_InternalError(74, "vxk_GetFileStream: Chybná délka dat souboru v archívu");
        return -1;
    }

    const std::string corrupt =
        "VXK_GetFileStream: Při dekompresi dat došlo k chybě (archív je pravděpodobně poškozen)";
    if (file.Method == 0 && !storedInOutput) {
        try {
            std::span<std::uint8_t> out = m.OutputStream.ResizeForOverwrite(source.size());
            if (!source.empty()) std::memcpy(out.data(), source.data(), source.size());
        } catch (const std::bad_alloc&) {
            Report(kWriteError);
            return -1;
        }
    } else if (file.Method == 1) {
        const Inflated r = InflateMember(m.OutputStream, source, file.OrigSize);
        if (r == Inflated::Failed) return -1;
        if (r == Inflated::TooLong) {
            Report(corrupt);
            return -1;
        }
    }
    m.OutputStream.SetPosition(m.OutputStream.Size());

    if (m.OutputStream.Size() != file.OrigSize) {
        Report(corrupt);
        return -1;
    }
    // FileNumber is the entry's index + 1 in every open archive.
    const std::size_t entry = static_cast<std::size_t>(file.FileNumber) - 1;
    const bool verified = entry < slot.Verified.size() && slot.Verified[entry];
    if (!verified && VXM_GetCRC32(m.OutputStream) != file.Crc) {
        Report(corrupt + " (CRC Error)");
        return -1;
    }
    if (entry < slot.Verified.size()) slot.Verified[entry] = true;
    m.OutputStream.SetPosition(0);
    m.ComprStream.Clear();
    return 1;
}

bool LoadLooseFile(const std::string& name) {
    ModuleState& m = M();
    auto path = platform::ResolvePath(LoosePath(name));
    if (!path) return false;
    ArchiveFile file;
    if (!file.Open(*path) || file.Size() > INT32_MAX) return false;
    std::span<std::uint8_t> bytes =
        m.OutputStream.ResizeForOverwrite(static_cast<std::size_t>(file.Size()));
    if (file.ReadAt(0, bytes.data(), bytes.size()) != file.Size()) return false;
    m.OutputStream.SetPosition(0);
    return true;
}

// The checksum's step for a byte b on the state C is
//   C' = (C >> 8) ^ T[b ^ K],  K = low byte of (bit 31 of C ? -C : C).
// The table T is linear, and the low byte of -x is x ^ N(x), with N(x) the
// bits above the lowest set bit of x, so
//   C' = (C >> 8) ^ T[b ^ x] ^ (bit 31 ? T[N(x)] : 0),  x = low byte of C.
// The last term depends on C alone. The state is kept rotated left by one
// bit, R = rotl(C, 1), so that x and bit 31 are R's low 9 bits:
//   R' = W[(R ^ (b << 1)) & 0x1FF] ^ U[R & 0x1FF] ^ (R >> 8)
// with W[j] = rotl(T[j >> 1], 1) and U holding the rotated correction and
// the two bits in which R >> 8 differs from rotl(C >> 8, 1). Both loads hang
// off R in parallel, so a byte costs what it costs a plain table CRC.
struct CrcTables {
    std::array<std::uint32_t, 512> w{};
    std::array<std::uint32_t, 512> u{};
};

const CrcTables& Crc() {
    static const CrcTables tables = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t k = 0; k < 256; ++k) {
            std::uint32_t c = k;
            for (int step = 0; step < 8; ++step) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            t[k] = c;
        }
        CrcTables x;
        for (std::uint32_t j = 0; j < 512; ++j) x.w[j] = std::rotl(t[j >> 1], 1);
        for (std::uint32_t j = 0; j < 512; ++j) {
            // The state with low byte j >> 1 and bit 31 = j & 1, stepped over a
            // zero byte the plain way.
            const std::uint32_t c = (j >> 1) | ((j & 1u) << 31);
            const std::uint8_t k = (c & 0x80000000u) ? static_cast<std::uint8_t>(0u - c)
                                                     : static_cast<std::uint8_t>(c);
            const std::uint32_t next = (c >> 8) ^ t[k];
            const std::uint32_t r = std::rotl(c, 1);
            x.u[j] = std::rotl(next, 1) ^ (r >> 8) ^ x.w[r & 0x1FFu];
        }
        return x;
    }();
    return tables;
}

}  // namespace

// --- Module start and end ------------------------------------------------

void VXK_ModuleStart() {
    ModuleState& m = M();
    m.OutputStream.Clear();
    m.ComprStream.Clear();
    m.Initialised = false;
    if (!VXK_Init(platform::CurrentDirectory()))
        Report("Zanto: Initialization: Nepodařilo se provést inicializaci modulu VXKOMP");
}

void VXK_ModuleEnd() {
    ModuleState& m = M();
    m.OutputStream.Clear();
    m.ComprStream.Clear();
    VXK_deinit();
    m.BaseDirectory.clear();
    for (VxkArchive& slot : m.VXK_Data) slot.FileName.clear();
}

bool VXK_Init(const std::string& directory) {
    ModuleState& m = M();
    if (m.Initialised) {
        Report("VXK_Init: Inicializace již byla provedena");
        return false;
    }
    if (!platform::DirectoryExists(directory)) {
        Report("VXK_Init: Adresář " + kQuote + directory + kQuote + " není přístupný");
        return false;
    }
    m.BaseDirectory = directory;
    m.AllocatedBytes = 0;
    for (std::int32_t k = 0; k < kVxkSlotCount; ++k) {
        VxkArchive& slot = m.VXK_Data[static_cast<std::size_t>(k)];
        slot.Open = false;
        slot.FileName = "*";
        slot.Index = k;
    }
    m.OpenCount = 0;
    m.SystemArchiveNumber = -1;
    m.Initialised = true;
    return true;
}

std::int32_t VXK_deinit() {
    ModuleState& m = M();
    if (!m.Initialised) {
        Report("vxk_Deinit: Inicializace ještě nebyla provedena");
        return -1;
    }
    std::int32_t closed = 0;
    for (std::int32_t k = 0; k < kVxkSlotCount; ++k)
        if (m.VXK_Data[static_cast<std::size_t>(k)].Open && VXK_CloseArchive(k)) ++closed;
    if (m.AllocatedBytes != 0) {
        VX_InternalError(67,
                         "VXK_deinit: nepodařilo se uvolnit veškerou pamět alokovanou modulem "
                         "VXKOMP ( nebylo uvolněno " +
                             std::to_string(m.AllocatedBytes) + " B");
        m.Initialised = false;
        return -2;
    }
    if (m.OpenCount != 0) {
        VX_InternalError(68, "VXK_deinit: nepodařilo se uzavřít všechny archívy ( nebylo uzavřeno: " +
                                 std::to_string(m.OpenCount) + "  ");
        m.Initialised = false;
        return -3;
    }
    m.Initialised = false;
    return closed;
}

// --- Archives ------------------------------------------------------------

bool VXK_OpenArchive(std::int32_t& archNumber, const std::string& fileName, std::int32_t mode) {
    ModuleState& m = M();
    archNumber = -1;
    if (!m.Initialised) {
        Report("VXK_OpenArchive" + kNotInitialised);
        return false;
    }
    if (m.OpenCount >= kVxkMaxOpenArchives) {
        Report("VXK_OpenArchive: Již je otevřeno příliš mnoho archívů ( " +
               std::to_string(kVxkMaxOpenArchives) + " )");
        return false;
    }
    if (mode != kVxkMemoryMode && mode != kVxkFileMode) {
        Report("VXK_OpenArchive: chybná hodnota parametru MODE");
        return false;
    }
    if (!platform::FileExists(fileName)) {
        Report("VXK_OpenArchive: Soubor " + kQuote + fileName + kQuote + " neexistuje");
        return false;
    }
    for (const VxkArchive& slot : m.VXK_Data) {
        if (slot.Open && slot.FileName == fileName) {
            Report("VXK_OpenArchive: Zadaný archív je již otevřen");
            return false;
        }
    }
    auto free = std::find_if(m.VXK_Data.begin(), m.VXK_Data.end(),
                             [](const VxkArchive& slot) { return !slot.Open; });
    if (free == m.VXK_Data.end()) {
        VX_InternalError(69, "VXK_OpenArchive: Není volná žádná položka pole VXK_Data");
        return false;
    }
    VxkArchive& slot = *free;
    archNumber = slot.Index;
    slot.FileName = fileName;

    const std::int64_t allocatedBefore = m.AllocatedBytes;
    bool opened = false;
    try {
        opened = OpenInto(slot, fileName, mode);
    } catch (const std::bad_alloc&) {
        Report("VXK_OpenArchive: Pro načtení archívu není dostatek paměti");
        opened = false;
    }
    if (!opened) {
        ReleaseSlot(slot);
        m.AllocatedBytes = allocatedBefore;
        return false;
    }
    slot.Open = true;
    ++m.OpenCount;
    return true;
}

bool VXK_CloseArchive(std::int32_t archNumber) {
    ModuleState& m = M();
    if (!m.Initialised) {
        Report("VXK_CloseArchive" + kNotInitialised);
        return false;
    }
    if (archNumber < 0 || archNumber >= kVxkSlotCount) {
        Report("VXK_CloseArchive: parametr ARCHNUMBER není platné označení archívu ( archnumber = " +
               std::to_string(archNumber) + " )");
        return false;
    }
    VxkArchive& slot = m.VXK_Data[static_cast<std::size_t>(archNumber)];
    if (!slot.Open) {
        Report("VXK_CloseArchive: Zadaný archív není otevřen");
        return false;
    }
    slot.Open = false;
    --m.OpenCount;
    if (slot.OpenMode == kVxkMemoryMode) {
        m.AllocatedBytes -= slot.Data.Size();
        slot.Data.Clear();
    } else {
        slot.File.Close();
    }
    m.AllocatedBytes -= slot.Table.Size() + slot.Names.Size();
    ReleaseSlot(slot);
    return true;
}

std::int32_t VXK_CheckArchive(std::int32_t archNumber, const std::string& caller) {
    ModuleState& m = M();
    if (!m.Initialised) {
        VX_ShowError(caller + kNotInitialised);
        return -1;
    }
    if (archNumber < 0 || archNumber >= kVxkSlotCount) {
        VX_ShowError(caller + ": parametr ARCHNUMBER není platné označení archívu ( archnumber = " +
                     std::to_string(archNumber) + " )");
        return -1;
    }
    if (!m.VXK_Data[static_cast<std::size_t>(archNumber)].Open) {
        VX_ShowError(caller + ": Zadaný archív není otevřen");
        return -1;
    }
    return 0;
}

bool VXK_CheckInit(const std::string& caller) {
    if (M().Initialised) return true;
    VX_ShowError(caller + kNotInitialised);
    return false;
}

std::int32_t VXK_GetArchiveApplication(std::int32_t archNumber) {
    if (VXK_CheckArchive(archNumber, "VXK_GetArchiveApplication") == -1) return -1;
    return M().VXK_Data[static_cast<std::size_t>(archNumber)].Application;
}

std::int32_t VXK_GetArchiveUserParam(std::int32_t archNumber) {
    if (VXK_CheckArchive(archNumber, "VXK_GetArchiveUserParam") == -1) return -1;
    return M().VXK_Data[static_cast<std::size_t>(archNumber)].UserParam;
}

std::int32_t VXK_GetArchiveDataVersion(std::int32_t archNumber) {
    if (VXK_CheckArchive(archNumber, "VXK_GetArchiveDataVersion") == -1) return 0;
    return M().VXK_Data[static_cast<std::size_t>(archNumber)].DataVersion;
}

std::string VXK_GetBaseDirectory() { return M().BaseDirectory; }

std::int32_t VXK_GetArchiveFormatVersion(std::int32_t archNumber) {
    if (VXK_CheckArchive(archNumber, "VXK_GetArchiveFormatVersion") == -1) return -1;
    return M().VXK_Data[static_cast<std::size_t>(archNumber)].FormatVersion;
}

std::string VXK_GetArchiveFileName(std::int32_t archNumber) {
    if (VXK_CheckArchive(archNumber, "VXK_GetArchiveFileName") == -1) return {};
    return M().VXK_Data[static_cast<std::size_t>(archNumber)].FileName;
}

std::int32_t VXK_GetArchiveFilesCount(std::int32_t archNumber) {
    if (VXK_CheckArchive(archNumber, "VXK_GetArchiveFilesCount") == -1) return -1;
    return M().VXK_Data[static_cast<std::size_t>(archNumber)].Filescount;
}

bool VXK_GetArchiveEntry(std::int32_t archNumber, std::int32_t index, vxk_File& file) {
    if (VXK_CheckArchive(archNumber, "VXK_GetArchiveEntry") == -1) return false;
    const VxkArchive& slot = M().VXK_Data[static_cast<std::size_t>(archNumber)];
    if (index < 0 || index >= slot.Filescount) {
        VX_ShowError("VXK_GetArchiveEntry: Chybná hodnota parametru INDEX");
        return false;
    }
    file = EntryAt(slot, index);
    file.Name.clear();
    if (file.NameOffset >= 0 && file.NameOffset < slot.Names.Size()) {
        const auto* begin = slot.Names.Data() + file.NameOffset;
        const auto* end = slot.Names.Data() + slot.Names.Size();
        file.Name.assign(begin, std::find(begin, end, static_cast<std::uint8_t>('*')));
    }
    return true;
}

std::int32_t VXK_GetEntryStream(std::int32_t archNumber, std::int32_t index,
                                vxk::MemoryStream*& stream) {
    ModuleState& m = M();
    m.OutputStream.Clear();
    if (VXK_CheckArchive(archNumber, "VXK_GetEntryStream") == -1) return -1;
    VxkArchive& slot = m.VXK_Data[static_cast<std::size_t>(archNumber)];
    if (index < 0 || index >= slot.Filescount) {
        VX_ShowError("VXK_GetEntryStream: Chybná hodnota parametru INDEX");
        return -1;
    }
    if (ExtractFromArchive(slot, EntryAt(slot, index)) != 1) return -1;
    stream = &m.OutputStream;
    return 1;
}

// --- Lookup and extraction -----------------------------------------------

std::int32_t VXK_GetFileLocation(vxk_File& file, const std::string& name) {
    const std::string folded = platform::AsciiUpper(name);
    if (!VXK_CheckInit("VXK_GetFileLocation")) return -1;
    std::int32_t location = Locate(folded, &file);
    if (location == -1)
        Report("VXK_GetFileLocation: Nemohu najít soubor: " + kQuote + folded + kQuote);
    return location;
}

std::int32_t VXK_FileExists(const std::string& name) {
    const std::string folded = platform::AsciiUpper(name);
    if (!VXK_CheckInit("VXK_GetFileLocation")) return -1;
    return Locate(folded, nullptr);
}

std::int32_t VXK_GetFileSize(const std::string& name) {
    vxk_File file;
    std::int32_t location = VXK_GetFileLocation(file, name);
    if (location == -1) return -1;
    if (location != LooseFileLocation) return file.OrigSize;
    auto size = platform::FileSize(LoosePath(platform::AsciiUpper(name)));
    if (!size || *size > static_cast<std::uint64_t>(INT32_MAX)) return -1;
    return static_cast<std::int32_t>(*size);
}

std::int32_t VXK_GetFileStream(const std::string& name, vxk::MemoryStream*& stream) {
    ModuleState& m = M();
    m.OutputStream.Clear();
    vxk_File file;
    std::int32_t location = VXK_GetFileLocation(file, name);
    if (location == -1) return -1;
    if (location == LooseFileLocation) {
        bool loaded = false;
        try {
            loaded = LoadLooseFile(name);
        } catch (const std::bad_alloc&) {
            loaded = false;
        }
        if (!loaded) {
            Report("VXK_GetFileStream: Nepodařilo se načíst data ze souboru " + kQuote + name + kQuote);
            m.OutputStream.Clear();
            return -1;
        }
        stream = &m.OutputStream;
        return 0;
    }
    if (ExtractFromArchive(m.VXK_Data[static_cast<std::size_t>(location)], file) != 1) return -1;
    stream = &m.OutputStream;
    return 1;
}

bool VXK_Compress(vxk::MemoryStream& dest, vxk::MemoryStream& comprData, std::int32_t method,
                  std::int32_t count, std::int64_t outputLimit) {
    if (count < 0 || comprData.Position() + count > comprData.Size()) {
        Report("VXK_Compress: Zdrojový stream ComprData neobsahuje dostatek dat");
        return false;
    }
    std::span<const std::uint8_t> source =
        comprData.Remaining().first(static_cast<std::size_t>(count));
    comprData.SetPosition(comprData.Position() + count);

    if (method == 0) {
        try {
            dest.Write(source);
        } catch (const std::bad_alloc&) {
            Report(kWriteError);
            return false;
        }
        return true;
    }
    if (method != 1) return true;
    return ZlibInflate(dest, source, outputLimit, false) == Inflated::Ok;
}

std::int32_t VXM_GetCRC32(vxk::MemoryStream& stream) {
    // The stream's own bytes, in pieces of at most kCrcPiece.
    std::span<const std::uint8_t> rest = stream.Bytes();
    std::uint32_t state = 0;
    while (!rest.empty()) {
        const std::size_t n = std::min(rest.size(), kCrcPiece);
        state = vxk::Crc32Update(state, rest.first(n));
        rest = rest.subspan(n);
    }
    stream.SetPosition(stream.Size());
    return static_cast<std::int32_t>(state);
}

namespace vxk {

std::uint32_t Crc32Update(std::uint32_t state, std::span<const std::uint8_t> bytes) {
    const CrcTables& t = Crc();
    const std::uint32_t* w = t.w.data();
    const std::uint32_t* u = t.u.data();
    std::uint32_t r = std::rotl(state, 1);
    for (std::uint8_t b : bytes) {
        const std::uint32_t fromByte = w[(r ^ (static_cast<std::uint32_t>(b) << 1)) & 0x1FFu];
        const std::uint32_t fromState = u[r & 0x1FFu] ^ (r >> 8);
        r = fromByte ^ fromState;
    }
    return std::rotr(r, 1);
}

}  // namespace vxk

namespace vxk_internal {

std::int32_t& SystemArchiveNumber() { return M().SystemArchiveNumber; }

void ShiftBookkeepingForTesting(std::int64_t allocatedBytes, std::int32_t openCount) {
    M().AllocatedBytes += allocatedBytes;
    M().OpenCount += openCount;
}

}  // namespace vxk_internal
