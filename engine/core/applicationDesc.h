// The start parameters: a plain record that the program entry fills and
// hands to the application, which passes it on to the services that need
// it (the file system reads the data folder, the extra folders and the
// archive filter from it). The record is not owned by anyone it is given to.
#pragma once

namespace Engine {

struct cApplicationDesc {
    using tCallback = bool (*)(void* context);
    // Receives an archive's name relative to its folder; true when the
    // archive is to be indexed.
    using tFileFilter = bool (*)(const char* archiveName);

    cApplicationDesc(const char* dataFolder, void* instance, tCallback onStart, tCallback onFinish, void* context,
                     tFileFilter fileFilter)
        : m_instance(instance), m_onStart(onStart), m_onFinish(onFinish), m_context(context),
          m_dataFolder(dataFolder), m_fileFilter(fileFilter)
    {
    }

    // Null: the application creates the main window and writes its handle
    // back here.
    void* m_window = nullptr;
    void* m_instance = nullptr;
    bool m_noSound = false;
    // Called when the message loop starts and when it ends; null for none.
    tCallback m_onStart = nullptr;
    tCallback m_onFinish = nullptr;
    // Handed to both callbacks.
    void* m_context = nullptr;
    // Name of the data folder beside the executable ("Data").
    const char* m_dataFolder = nullptr;
    // Names of extra data folders beside the executable, indexed like the
    // data folder; ended by a null (or empty) entry; at most 16. Folders,
    // not archives. Null for none.
    const char* const* m_packs = nullptr;
    bool m_singleInstance = true;
    // Null: every archive is indexed.
    tFileFilter m_fileFilter = nullptr;
};

} // namespace Engine
