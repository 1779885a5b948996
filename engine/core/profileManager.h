// The player profiles of this installation: who plays, the numeric id that
// names each player's files, and the loading and saving of the playing
// player's properties (profileProperties.h).
//
// Everything lives in the profiles folder (the constant "game"/"profiles",
// with "/" appended when it is not empty and lacks one):
//   profiles.xml      the index: every player's name and id, the next id,
//                     the current player, and whether a game is running;
//   <id>.xml          a player's property file;
//   <id>.save         the game's save file of that player;
// where <id> is the id in decimal, padded with "0" to 8 digits.
//
// The game creates the manager when it knows the player's name and deletes
// it at exit or when the player changes; the destructor saves. At most one
// manager exists. Ids are never reused: a new player's id is above every id
// of the index and of every file in the profiles folder (at the top of the
// id range, the first id that none of them has). A broken index or
// property file is set aside (savedDocument.h), the player is told where
// it went, and the game goes on: with a broken index every player's files
// stay where they are, and new players get ids above them. An index or
// property file that cannot be written (a full disk, a folder in the way)
// is told to the player once, until a write of it succeeds again; a folder
// in the place of one of the player's files is told as the player starts.
#pragma once

#include "engine/core/profileProperties.h"
#include "engine/core/singleton.h"
#include "engine/core/xml.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Engine {

// Called with no arguments whenever the property maps need the defaults of
// a new game: at the start of every manager's construction, and again when
// a manager gives its player a new profile. Set by the program entry before
// any manager exists; null for none.
using tNewProfileHook = void (*)();
void setNewProfileHook(tNewProfileHook hook);
tNewProfileHook getNewProfileHook();

class cProfileManager : public cSingleton<cProfileManager> {
public:
    // Ordered by UTF-16 code units.
    using tProfiles = std::map<std::wstring, uint32_t, sUtf16Less>;

    // Calls the new-profile hook, then reads the index for this player:
    // a name without a profile gets the next id and the hook's defaults; a
    // known one gets its property file on top of the defaults. The index is
    // then rewritten with NowPlaying 1. An empty name reads and creates
    // nothing. A second manager throws "Object already exist.".
    explicit cProfileManager(const std::wstring& currentUser);
    // Unless a player was deleted: rewrites the index with NowPlaying 0 and
    // saves the properties. Then empties the property maps. Failed writes
    // are told to the player as saveProfile tells them.
    virtual ~cProfileManager();

    // The folder text, "" or ending in "/".
    static std::string getProfilesFolder();
    // Whether the file system knows the index.
    static bool hasProfileIndex();
    // The index's "CurrentUser"; empty without an index.
    static std::wstring readCurrentUser();

    // Appends every player's name, in name order.
    void getUserNames(std::vector<std::wstring>& out) const;
    // The id text of the playing player; throws the C string
    // "ProfileID error." when the player has no profile.
    std::string getCurrentProfileId() const;
    // Rewrites the index and the property file. A failed write leaves the
    // previous file whole, is told to the player (playerNotice.h) and gives
    // false; the game goes on.
    bool saveProfile();
    // Removes the player's profile and every file of that player (the
    // files whose name is the id text followed by "."); the first remaining
    // name becomes the current player, and the index is deleted when no one
    // is left. The property maps are emptied, and nothing is saved any more
    // by this manager: the game replaces it with one for the new player.
    void deleteUser(const std::wstring& name);

    // Writes the playing player's property file (nothing for an empty name,
    // or after a deletion).
    void saveProperties();

    // The player's files stay as they were last written: the destructor
    // writes nothing (the program's end after an error, whose values may be
    // half-changed; the game writes them at every point it saves).
    void leaveFilesAsTheyAre() { m_noSaveOnExit = true; }

    // The type name of a kind ("Float" ... "WString").
    template <eProperty K>
    static const char* typeName();
    // Appends the lines of one map to a property file text.
    template <eProperty K>
    static void writeProps(std::wstring& out);
    // Stores one value read from a file into its map.
    template <eProperty K>
    static void setProp(const std::string& name, std::wstring_view value);
    // Stores a value under the map whose type name matches exactly (case
    // included); an unknown type name is ignored and returns false.
    static bool setPropertyByType(std::string_view type, const std::string& name, std::wstring_view value);
    // Empties all thirteen maps.
    static void clearProperties();
    // The property file text of the maps, without the byte-order mark.
    static std::wstring propertiesText();

    // The game's accessors: the int and bool maps' values, a missing name
    // inserted as 0 or false; and the stores into the int and bool maps.
    static int32_t getInt(const std::string& name);
    static void setInt(const std::string& name, int32_t value);
    static bool getBool(const std::string& name);
    static void setBool(const std::string& name, bool value);

    // The id text: decimal, padded on the left with "0" to 8 characters.
    static std::string idText(uint32_t id);
    // The index text, without the byte-order mark; names are XML-escaped.
    static std::wstring indexText(uint32_t nextId, const std::wstring& currentUser, bool nowPlaying,
                                  const tProfiles& profiles);

    const std::wstring& getCurrentUser() const { return m_currentUser; }
    const tProfiles& getProfiles() const { return m_profiles; }
    uint32_t getNextId() const { return m_nextId; }

    // Gives the playing player's property file for its path, already
    // loaded; null when there is none (or it was set aside as damaged).
    using tPropertyLoader = std::function<const iXmlNode*(const std::string& path)>;

protected:
    struct sReadsNothing {};
    // A manager for the player that calls the new-profile hook and reads
    // nothing yet: readProfileDocuments then reads documents that are
    // already in memory. Its destructor writes nothing.
    cProfileManager(const std::wstring& currentUser, sReadsNothing);

    // The whole of the constructor's reading, over documents already
    // loaded: the player list (null when there is none or it was set
    // aside as damaged), the ids that files of the profiles folder carry,
    // and the loader of the playing player's property file, asked once the
    // player's id is known and only when there is a list. Leaves the
    // manager playing, with the list to be written; touches no file.
    void readProfileDocuments(const iXmlNode* index, const std::set<uint32_t>& idsOfFiles,
                              const tPropertyLoader& properties);
    // Stores the values of a property file's document into the maps.
    static void readPropertyDocument(const iXmlNode& document);

private:
    // Loads the profiles folder's documents, reads them
    // (readProfileDocuments) and writes the list back.
    void readProfileIndex();
    // Takes the index's values; ids are checked (see the source).
    void parseProfileIndex(const iXmlNode& root);
    // Gives the current player the next id, empty maps and the defaults.
    void addCurrentUser();
    void writeProfileIndex();
    // writeProfileIndex, a failure told to the player; false then.
    bool keepProfileIndex();
    // The index, then the property file, failures told; false on any.
    bool saveProfileFiles();
    // The current player's property file; ".xml" alone without a profile.
    std::string propertiesPath() const;
    // The ids that name files in the profiles folder.
    static std::set<uint32_t> idsOfFiles();
    // An id that no player of the list and no file carries: the next id,
    // or the first free one above it (from 1 again past the top of the
    // range). The next id goes above it.
    uint32_t newId();

    bool m_nowPlaying = false;
    std::wstring m_indexUser;
    std::wstring m_currentUser;
    uint32_t m_nextId = 1;
    tProfiles m_profiles;
    bool m_dirty = false;
    bool m_noSaveOnExit = false;
    // Set once the index was read or created for a named player. A manager
    // without a player never writes (or deletes) the index: it knows
    // nothing of the players in it.
    bool m_ownsIndex = false;
    // The ids of the profiles folder's files, while the documents are read.
    std::set<uint32_t> m_idsOfFiles;
};

// Null outside the manager's lifetime.
inline cProfileManager* getProfileManager() { return cProfileManager::getInstance(); }

} // namespace Engine
