// The file system: every file the program reads or writes, by a relative
// path such as "UI/MainMenu.xml".
//
// At start-up one index is built of every file it can serve: the files of
// the data folder beside the executable, the members of the zip archives
// ("*.pack") found there, the extra folders of the start parameters, and
// the files and archives of the common folder ($XDG_DATA_HOME joined with
// the constant app_directory). A path resolves to, in this order:
//   1. the common-folder file,
//   2. the extra folders (a later folder of the list first),
//   3. the archives of the data folder (a later name first),
//   4. the plain file of the data folder,
//   5. a member of an archive in the common folder, only for paths that
//      nothing else provides.
// The index is not refreshed from the disk; only the program's own writes
// change it. Every write goes to the common folder, whose files then hide
// the shipped ones; deleting a common file brings back what it hid.
//
// Keys are relative paths with "/" separators, compared without regard to
// ASCII case and stored lower-cased; the disk is case-sensitive, so each
// entry also keeps the file's real name, which is what gets opened. A path
// written with "\" separators is not found.
//
// Writes are atomic (atomicFile.h): a created file appears whole when its
// stream is closed, and only then does the index serve it and the resource
// manager forget the copy it cached.
//
// Paths that come from data (data files, archive members, profile names)
// cannot leave the data or the common folder: absolute paths, ".." and
// links that lead outside are refused with "The path \"<path>\" is
// refused: <reason>." Folders made in the common folder are the user's
// own, never writable by others.
#pragma once

#include "engine/core/applicationDesc.h"
#include "engine/core/file.h"
#include "engine/core/packFile.h"
#include "engine/core/pathIndex.h"
#include "engine/core/resource.h"
#include "engine/core/singleton.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class cFileSystem : public cSingleton<cFileSystem> {
public:
    // What serves an indexed path: "#common#", "" (the data folder), an
    // archive's name, or the letter "a".."p" of an extra folder; the kind
    // (0 common folder, its file or its archive's member; 1 data folder,
    // its file or its archive's member; 2 + n extra folder n); and the
    // file's real relative path on disk, or the member's name as the
    // archive stores it.
    struct sServed {
        std::string_view source;
        int32_t kind = 0;
        std::string real;
    };

    // Builds the index; see the source for the steps. Fails with
    // "Object already exist." for a second file system, with the XML
    // layer's error when "sys/constants.xml" cannot be read, with
    // "app_directory not defined." when it names neither "app_directory"
    // nor "window_title" in its element "game", and with the archive
    // layer's errors for an archive that does not open.
    cFileSystem(const cApplicationDesc& desc, const std::wstring& applicationFolder,
                const std::string& archiveExtension, cApplicationDesc::tFileFilter filter);
    virtual ~cFileSystem();

    // The data folder, ending in "/".
    virtual std::wstring getRootPath() const;
    // The common folder, ending in "/".
    virtual std::wstring getCommonPath() const;
    // A read-write stream on a disk path as given, not through the index,
    // with the folders along it created. With `create` the file is created
    // or emptied; otherwise it must exist. Written content replaces the
    // file atomically when the stream is closed.
    virtual std::unique_ptr<iFile> openDiskFileA(const std::string& path, bool create);
    virtual std::unique_ptr<iFile> openDiskFile(const std::wstring& path, bool create);
    // Whether the disk file opens for reading.
    virtual bool diskFileExists(const std::wstring& path);
    // Appends folder + name for every plain file of the folder ("/" is
    // added to the folder when missing), and of its sub-folders with
    // `recursive`. Names beginning with "." are skipped.
    virtual void listDiskFiles(const std::wstring& folder, std::vector<std::wstring>& out, bool recursive);
    // Moves a disk file (path as given) to a path relative to the common
    // folder, which then serves it; the resource manager forgets what it
    // cached under that path. When the two are on different file systems
    // the file is copied and the source stays. A failed copy throws
    // "File \"<source>\" can't be moved into \"<destination>\".\n" and the
    // system's text, as a plain wide text (moveFileA: an engine error).
    virtual void moveFile(const std::wstring& source, const std::wstring& destination);
    // A read stream on an indexed file. Not indexed: throws
    // "File \"<path>\" not found." as a plain narrow text.
    virtual std::unique_ptr<iFile> openFile(const std::string& path);
    // A write stream on the common folder's file of that path (lower-cased,
    // "\" turned into "/"), with the folders along it created. With
    // `create` the content starts empty; otherwise the common file must
    // exist and the stream starts as its copy. Closing the stream commits.
    virtual std::unique_ptr<iFile> createFile(const std::string& path, bool create);
    // Deletes the common folder's file of that path: false when that fails.
    // Otherwise the index serves again what the file hid, or forgets the
    // path, and the resource manager forgets what it cached under it.
    virtual bool deleteFile(const std::string& path);
    virtual bool exists(const std::string& path);
    virtual bool diskFileExistsA(const std::string& path);
    // Indexed and served from the common folder.
    virtual bool isInCommonFolder(const std::string& path);
    // Every key beginning with the folder text (lower-cased) with `all`;
    // without it only a key equal to it. In key order.
    virtual void listFiles(const std::string& folder, std::vector<std::string>& out, bool all);
    // Names of the files directly inside the common folder's `folder`,
    // relative to it, archives left out.
    virtual void listCommonFiles(const std::string& folder, std::vector<std::string>& out);
    virtual void moveFileA(const std::string& source, const std::string& destination);
    // The whole file into `bytes` (resized to what was read); returns the
    // number of bytes read. Errors as openFile, and a file larger than a
    // resource of that kind may be (maxFileBytes) is refused before any
    // of it is read: "The file \"<path>\" holds <n> bytes, more than the
    // <cap> that a <kind> file may hold."
    virtual uint32_t readFile(const std::string& path, std::vector<uint8_t>& bytes,
                              eResourceType kind = eResourceType::Unknown);

    // What serves a path, or nothing.
    std::optional<sServed> findEntry(std::string_view path) const;
    // For messages: the name of the file serving a path as it is on disk
    // (or as its archive stores it), "UI/Back/menuBack.png" rather than
    // the key; the path as given when nothing serves it.
    std::string diskName(std::string_view path) const;

private:
    // An indexed file, small, so that a large data set costs the index
    // little memory to build: its source and its archive position are
    // places in lists that every file of a source shares, and its real
    // name, which differs from its key in the case of ASCII letters only,
    // is kept as the key's capitals, a bit a byte.
    struct sEntry {
        // Bit i % 8 of byte i / 8 is set where the real name has a capital
        // at the key's byte i; null where it has none.
        const unsigned char* capitals = nullptr;
        // For an archive member, its place + 1 in m_members; 0 otherwise.
        uint32_t member = 0;
        // Its place in m_sources.
        uint32_t source = 0;
    };
    struct sSource {
        std::string_view name;
        int32_t kind = 0;
    };
    // The sources every file system has, at these places in m_sources;
    // the extra folders and the archives follow as they are indexed, an
    // archive once for each folder it is indexed in.
    static constexpr uint32_t kDataSource = 0;
    static constexpr uint32_t kCommonSource = 1;

    // The index's texts (keys, capitals, archive names) packed into large
    // blocks, kept until the file system ends. With the entries in the
    // index's one array (pathIndex.h), a file costs the index no heap block
    // of its own, where its three strings and its hash node were each built
    // and freed by themselves. A replaced entry's texts stay, a few bytes
    // for each write of the program's own.
    class cTextStore {
    public:
        std::string_view keep(std::string_view text);
        // The text lower-cased; `changed` tells whether that changed it.
        std::string_view keepLowered(std::string_view text, bool& changed);
        // The text's capitals (sEntry::capitals), or null where it has
        // none.
        const unsigned char* keepCapitals(std::string_view text);
        // Takes back the text kept last, which nothing holds.
        void giveBack(std::string_view kept);

    private:
        char* take(std::size_t size);

        std::vector<std::unique_ptr<char[]>> m_blocks;
        char* m_free = nullptr;
        std::size_t m_left = 0;
    };
    // The real name of the entry of `key`.
    static std::string realName(const sEntry& entry, std::string_view key);
    const sSource& sourceOf(const sEntry& entry) const { return m_sources[entry.source]; }
    // The entry serving a path, or null; its key is left in m_key.
    const sEntry* findIndexed(std::string_view path) const;
    // Keys not in the store yet are copied into it.
    void setEntry(std::string_view key, const sEntry& entry);

    // Building the index (fileSystemIndex.cpp).
    // `source`: kDataSource, kCommonSource or an extra folder's.
    void indexDisk(const std::string& folder, uint32_t source);
    void addListed(std::string_view relative, uint32_t source);
    void indexArchives(const std::string& folder, int32_t kind);
    std::wstring readAppDirectory();
    void setUpCommonFolder(const std::wstring& appDirectory);

    // Throws the refusal when the relative path may not be used.
    static void checkSafe(std::string_view path);
    // The common folder's disk path of a key, with the real name when the
    // common folder already serves it.
    std::string commonDiskPath(const std::string& key, const std::string& asGiven) const;
    // Checks that the folders along `relative` stay inside the common
    // folder, creating them with `create`; throws the refusal otherwise.
    void checkCommonFolders(const std::string& asGiven, std::string_view relative, bool create) const;
    // Called when a write to the common folder has landed.
    void noteWritten(const std::string& key, const std::string& real);
    // The index entry of a common file that is gone: what it hid comes back.
    void forgetCommon(const std::string& key);
    void evict(const std::string& key);
    std::string locate(const sEntry& entry, const std::string& key) const;
    std::unique_ptr<iFile> openEntry(const std::string& path);
    std::string moveInto(const std::string& source, const std::string& destination, bool& copyFailed,
                         std::string& failure);

    std::string m_applicationFolder;
    std::string m_dataFolder;
    std::string m_commonFolder;
    // Before both maps and the sources, which hold views of its texts.
    cTextStore m_texts;
    // Keys are views of texts in m_texts.
    cPathIndex<sEntry> m_index;
    // What the common folder hides: the entries its files replaced, and
    // the members of its archives. Kept only for the keys that the common
    // folder serves or may serve, which is all that deleting needs.
    cPathIndex<sEntry> m_shadow;
    std::vector<sSource> m_sources;
    // Where each indexed archive member's record lies in its archive.
    std::vector<sPackMemberAt> m_members;
    std::set<std::string> m_archiveNames;
    std::string m_archiveExtension;
    cApplicationDesc::tFileFilter m_filter = nullptr;

    // The extra folders' disk paths, ending in "/".
    std::vector<std::string> m_extraFolders;
    // Canonical forms of the data and common folders, for the link checks.
    std::string m_dataCanonical;
    std::string m_commonCanonical;
    // Lookups lower-case into this, so that a lookup allocates nothing.
    mutable std::string m_key;
};

// Null outside the file system's lifetime.
inline cFileSystem* getFileSystem() { return cFileSystem::getInstance(); }

} // namespace Engine
