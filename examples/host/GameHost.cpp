/*
 * Runs a game folder through a fixed sequence of start-up steps, then frames, a save-and-load
 * round trip and an optional snapshot. Each step returns false on failure, and Fail keeps only the
 * first message. CheckLoggedErrors turns the first error seen by the host logger into a failure.
 * The canonical game folder, and its spelling from Path::MakeNice, are shared by NiceName, Shown
 * and Origin to build and display names. Shutdown can be called more than once; the destructor
 * also calls it, and it restores the previous working folder.
 */
#include "GameHost.h"

#include "HostLogger.h"
#include "HostSettings.h"
#include "ScheduleRecord.h"

#include <ZiVuri/FreeCamera.h>
#include <ZiVuri/IScriptSystem.h>
#include <ZiVuri/Logger.h>
#include <ZiVuri/PackFileManager.h>
#include <ZiVuri/Path.h>
#include <ZiVuri/ScriptScheduler.h>
#include <ZiVuri/StringTable.h>
#include <ZiVuri/SystemEvent.h>
#include <ZiVuri/SystemEventDistributor.h>
#include <ZiVuri/TextureFileFinder.h>
#include <ZiVuri/TimeServer.h>

#if ZIVURI_HOST_HAS_LUA
#include <LuaScriptSystem.h>
#endif

#include <NiScreenRasterizer.h>
#include <NiSourceTexture.h>
#include <NiStream.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <utility>

using namespace korvo;
namespace fs = std::filesystem;

namespace
{
const char* const SETTINGS_FILE = "Game.ini";
const char* const LOG_FILE = "host.log";
const char* const SAVE_FILE = "host-save.nif";
const char* const SCRIPT_FOLDER = "Scripts";
const unsigned int SNAPSHOT_WIDTH = 640;
const unsigned int SNAPSHOT_HEIGHT = 480;
// The sign shows each texture for this many seconds.
const float FLIP_STEP = 0.5f;

// tolower is given an unsigned char value, because passing it a negative char is undefined.
std::string Lower(std::string kText)
{
    for (char& c : kText)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return kText;
}

// Always passes three doubles, so formats must use floating conversions only. That is why counts
// are printed with %.0f. Output longer than 255 characters is truncated.
std::string Format(const char* pcFormat, double dFirst, double dSecond = 0.0, double dThird = 0.0)
{
    char acText[256];
    std::snprintf(acText, sizeof(acText), pcFormat, dFirst, dSecond, dThird);
    return acText;
}

// Converts a name with Path::MakeNice; the results serve as comparison keys for names.
std::string MakeNice(const std::string& kName)
{
    char acNice[Path::BUFFER_SIZE];
    Path::MakeNice(acNice, sizeof(acNice), kName.c_str());
    return acNice;
}

// The schedule as the scheduler runs it and as a stream brought it back, entry by entry.
bool SameSchedule()
{
    const auto& kRunning = ScriptScheduler::ms_ScheduledScripts;
    const auto& kLoaded = ScriptScheduler::ms_StreamedSchedule;
    // The sizes are compared first. After that, a null script pointer or any field that differs
    // fails the match.
    if (kRunning.GetSize() != kLoaded.GetSize())
        return false;
    NiTListIterator kRun = kRunning.GetHeadPos();
    NiTListIterator kLoad = kLoaded.GetHeadPos();
    while (kRun && kLoad)
    {
        const ScriptScheduler::ScheduledScript& kA = kRunning.GetNext(kRun);
        const ScriptScheduler::ScheduledScriptSaved& kB = kLoaded.GetNext(kLoad);
        if (kA.time != kB.time || std::string(kA.function) != kB.function || kA.argument != kB.argument ||
            !kA.script || kA.script->GetOriginalName() != kB.scriptName)
            return false;
    }
    return true;
}
} // namespace

GameHost::GameHost(HostOptions kOptions) : m_kOptions(std::move(kOptions)) {}

GameHost::~GameHost()
{
    Shutdown();
}

bool GameHost::Run()
{
    m_kSetupStart = std::chrono::steady_clock::now();
    // Later steps look names up in the archives RegisterArchives registers, and they report
    // through the logger StartLogger installs. The || chain stops at the first step that fails.
    if (!OpenGameFolder() || !StartLogger() || !ReadSettings() || !RegisterArchives() || !LoadText() ||
        !FindTextures() || !StartScripts() || !PostStartup())
        return false;
    // Returns without Shutdown here; the destructor runs it later.
    if (m_kOptions.bStartupOnly)
        return true;
    if (!RunFrames() || !SaveAndLoad() || !WriteSnapshot())
        return false;
    Shutdown();
    Say("shutdown : SYSTEM_SHUTDOWN posted");
    Say("log      : " + m_kLogFile.string());
    return true;
}

bool GameHost::OpenGameFolder()
{
    std::error_code kError;
    m_kFolder = fs::absolute(m_kOptions.kGameFolder, kError);
    // A path that cannot be made absolute, or that names no directory, is rejected.
    if (kError || !fs::is_directory(m_kFolder, kError))
        return Fail("no game folder " + m_kOptions.kGameFolder);
    // canonical removes links and dot segments; make_preferred switches to the platform's
    // separator.
    m_kFolder = fs::canonical(m_kFolder, kError).make_preferred();
    if (!fs::exists(m_kFolder / SETTINGS_FILE, kError))
        return Fail("no " + std::string(SETTINGS_FILE) + " in the game folder " + m_kFolder.string());
    // The library reads ".\PackFiles.ini" from the current folder, which is the game's.
    m_kOldFolder = fs::current_path(kError);
    // If reading the old folder failed, m_kOldFolder is empty and Shutdown will not change back.
    fs::current_path(m_kFolder, kError);
    if (kError)
        return Fail("cannot enter the game folder " + m_kFolder.string());
    m_kNiceFolder = MakeNice(m_kFolder.string());
    // The snapshot name is anchored to the starting folder because the working folder has just
    // changed. An absolute snapshot path passes through / unchanged.
    if (!m_kOptions.kSnapshot.empty())
        m_kOptions.kSnapshot = (m_kOldFolder / m_kOptions.kSnapshot).string();
    m_kLogFile = m_kFolder / LOG_FILE;
    m_kSaveFile = m_kFolder / SAVE_FILE;
    Say("game     : " + m_kFolder.string());
    return true;
}

bool GameHost::StartLogger()
{
    Logger::Startup();
    // Any logger constructed becomes the library's logger.
    m_pkLogger = new HostLogger;
    if (!Logger::SetLogFile(m_kLogFile.string().c_str(), 0))
        return Fail("cannot write the log file " + m_kLogFile.string());
    return true;
}

bool GameHost::ReadSettings()
{
    m_pkSettings = HostSettings::Install();
    const std::string kFile = (m_kFolder / SETTINGS_FILE).string();
    if (!m_pkSettings->Read(kFile.c_str()))
        return Fail(std::string(SETTINGS_FILE) + ": " + m_pkSettings->GetProblem());
    m_pkSettings->Apply();
    Say(Format("settings : Game.ini read: log level %.0f, %.0f frames at %.0f per second, language ",
               m_pkSettings->GetLogLevel(), m_pkSettings->GetFrames(), m_pkSettings->GetFrameRate()) +
        m_pkSettings->GetLanguage().GetString());
    return true;
}

bool GameHost::RegisterArchives()
{
    PackFileManager::Startup();
    // The scan skips archives it cannot open, which is why every .kvf below the folder is checked
    // against the registered list next.
    PackFileManager::ScanPackFiles(m_kNiceFolder.c_str());

    // Every archive of the folder tree must have been taken: the scan itself skips what it cannot open.
    std::set<std::string> kRegistered;
    std::vector<std::string> kShown;
    const auto& kPacks = PackFileManager::ms_PackFiles;
    for (unsigned int ui = 0; ui < kPacks.GetSize(); ++ui)
    {
        // Empty slots in the pack list are skipped.
        if (!kPacks.GetAt(ui))
            continue;
        const char* pcName = kPacks.GetAt(ui)->GetFilename().GetString();
        kRegistered.insert(MakeNice(pcName));
        const unsigned int uiFiles = kPacks.GetAt(ui)->GetContents().GetSize();
        kShown.push_back(Shown(pcName) + Format(uiFiles == 1 ? " (%.0f file)" : " (%.0f files)", uiFiles));
    }
    std::error_code kError;
    // Any regular file whose extension, lowercased, is .kvf must be registered: "Data/Extra.KVF"
    // counts. An iteration error just ends the walk.
    for (fs::recursive_directory_iterator kIt(m_kFolder, kError), kEnd; !kError && kIt != kEnd;
         kIt.increment(kError))
    {
        if (kIt->is_regular_file() && Lower(kIt->path().extension().string()) == ".kvf" &&
            !kRegistered.count(MakeNice(kIt->path().string())))
            return FailWith(Shown(kIt->path().string()) + " is not a pack archive the library can read");
    }
    std::sort(kShown.begin(), kShown.end());
    std::string kLine = "archives :";
    for (const std::string& kPack : kShown)
        kLine += (kLine.back() == ':' ? " " : ", ") + kPack;
    Say(kShown.empty() ? "archives : none" : kLine);
    return CheckLoggedErrors("registering the pack archives");
}

bool GameHost::LoadText()
{
    // GlobalSettings::LoadStringTable looks for "./Text/<language>.txt" beside the executable, where a
    // shipped game keeps its data; this host is given its game folder, so it names the file there.
    const std::string kFile = std::string("Text/") + m_pkSettings->GetLanguage().GetString() + ".txt";
    const std::string kName = NiceName(kFile);
    StringTable::Startup();
    if (!StringTable::LoadFile(kName.c_str(), false))
        return FailWith("no texts for the language " + std::string(m_pkSettings->GetLanguage().GetString()) +
                        " in " + kFile);
    // String 1 is the table entry shown as a sample of the loaded text.
    Say("text     : \"" + std::string(StringTable::GetString(1).GetString()) + "\" (" + kFile + ", " +
        Origin(kName) + ")");
    return true;
}

bool GameHost::FindTextures()
{
    TextureFileFinder::SetTexturePath(NiceName(m_pkSettings->GetTexturePath()).c_str());
    std::string kLine = "textures :";
    for (const std::string& kTexture : m_pkSettings->GetTextures())
    {
        char acFound[Path::BUFFER_SIZE];
        TextureFileFinder kFinder;
        if (!kFinder.Execute(kTexture.c_str(), acFound, sizeof(acFound)))
            return Fail("no texture " + kTexture + " in a pack archive or below " +
                        m_pkSettings->GetTexturePath());
        NiSourceTexturePtr spTexture = NiSourceTexture::Create(acFound);
        if (!spTexture || !spTexture->LoadPixelDataFromFile())
            return Fail("the texture " + Shown(acFound) + " is not an image the engine can read");
        // The texture is kept so the scene built in PostStartup can show it.
        m_kTextures.push_back(NiTexturePtr(spTexture.Get()));
        kLine += " " + kTexture + Format(" (%.0fx%.0f, ", spTexture->GetWidth(), spTexture->GetHeight()) +
                 Origin(acFound) + "),";
    }
    // Drops the comma after the last texture.
    kLine.pop_back();
    Say(kLine);
    return true;
}

std::vector<std::string> GameHost::FindScriptNames() const
{
    // The game's scripts are the "*.lua" files of its script folder, in pack archives or on the disk.
    std::set<std::string> kNames;
    // Only keys directly under the script folder count. The backslash search rejects subfolders,
    // and the length check requires a name before ".lua", so "...\Scripts\intro.lua" gives
    // "intro".
    const std::string kPrefix = NiceName(SCRIPT_FOLDER) + "\\";
    const auto& kDatabase = PackFileManager::GetContentDatabase();
    for (NiTMapIterator kPos = kDatabase.GetFirstPos(); kPos;)
    {
        const char* pcKey = nullptr;
        KvPackFile::Content* pkContent = nullptr;
        kDatabase.GetNext(kPos, pcKey, pkContent);
        const std::string kKey = pcKey;
        if (kKey.compare(0, kPrefix.size(), kPrefix) == 0 && kKey.size() > kPrefix.size() + 4 &&
            kKey.find('\\', kPrefix.size()) == std::string::npos && kKey.substr(kKey.size() - 4) == ".lua")
            kNames.insert(kKey.substr(kPrefix.size(), kKey.size() - kPrefix.size() - 4));
    }
    std::error_code kError;
    // Only a top-level folder matching the script folder name case-insensitively is read, and its
    // names are lowercased. The set merges duplicates from archives and disk and returns them
    // sorted.
    for (fs::directory_iterator kIt(m_kFolder, kError), kEnd; !kError && kIt != kEnd; kIt.increment(kError))
    {
        if (!kIt->is_directory() || Lower(kIt->path().filename().string()) != Lower(SCRIPT_FOLDER))
            continue;
        for (fs::directory_iterator kFile(kIt->path(), kError); !kError && kFile != kEnd;
             kFile.increment(kError))
        {
            const std::string kName = Lower(kFile->path().filename().string());
            if (kFile->is_regular_file() && kName.size() > 4 && kName.substr(kName.size() - 4) == ".lua")
                kNames.insert(kName.substr(0, kName.size() - 4));
        }
    }
    return std::vector<std::string>(kNames.begin(), kNames.end());
}

bool GameHost::StartScripts()
{
    const std::vector<std::string> kNames = FindScriptNames();
#if ZIVURI_HOST_HAS_LUA
    LuaScriptSystem* pkLua = new LuaScriptSystem;
    m_pkScriptSystem = pkLua;
    if (!pkLua->IsValid())
        return FailWith("the Lua script system cannot start");
    IScriptSystem::SetScriptDirectory(NiceName(SCRIPT_FOLDER).c_str());
    std::string kLine = "scripts  :";
    for (const std::string& kName : kNames)
    {
        NiPointer<IScript> spScript = IScriptSystem::LoadScript(kName.c_str());
        if (!spScript)
            return FailWith("the script " + kName + ".lua does not load");
        m_kScripts.push_back(spScript);
        kLine += " " + kName + ".lua (" +
                 Origin(NiceName(std::string(SCRIPT_FOLDER) + "/" + kName + ".lua")) + "),";
    }
    const std::string& kStart = m_pkSettings->GetStartScript();
    // Script names on disk were lowercased, so the start script is compared lowercased too.
    if (std::find(kNames.begin(), kNames.end(), Lower(kStart)) == kNames.end())
        return Fail("[Host] StartScript " + kStart + " names no script of the " + SCRIPT_FOLDER + " folder");
    kLine.pop_back();
    Say(kLine);
    // The start script's start() runs in the first frame.
    if (!ScriptScheduler::ScheduleScript(kStart.c_str(), "start",
                                         static_cast<int>(m_pkSettings->GetFrameRate()), 0.0f))
        return FailWith("the script " + kStart + " cannot be scheduled");
    return CheckLoggedErrors("loading the scripts");
#else
    Say("scripts  : skipped, this build has no Lua script system (" + std::to_string(kNames.size()) +
        " scripts not run)");
    return true;
#endif
}

bool GameHost::PostStartup()
{
    m_spScene = std::make_unique<SampleScene>();
    if (!m_spScene->Build(m_kTextures, FLIP_STEP))
        return Fail("the scene cannot be built");
    // The host's own streamable classes: the library registers its controllers itself.
    NiStream::RegisterLoader("FreeCamera", &FreeCamera::CreateObject);
    NiStream::RegisterLoader(ScheduleRecord::CLASS_NAME, &ScheduleRecord::CreateObject);

    SystemEventDistributor::GetSingleton()->PostEvent(new SystemEvent(SystemEvent::SYSTEM_STARTUP));
    // This flag decides whether Shutdown posts SYSTEM_SHUTDOWN or stops the services one by one.
    m_bLibraryStarted = true;
    Say(Format("start-up : %.2f ms from the logger's start to SYSTEM_STARTUP done",
               MillisecondsSince(m_kSetupStart)));
    return CheckLoggedErrors("SYSTEM_STARTUP");
}

bool GameHost::RunFrames()
{
    const int iFrames = m_pkSettings->GetFrames();
    // At 30 frames per second the step is about 0.0333 s.
    const float fStep = 1.0f / m_pkSettings->GetFrameRate();
    const auto kStart = std::chrono::steady_clock::now();
    TimeServer::ResetTime(0.0f, 1.0f);
    for (int iFrame = 1; iFrame <= iFrames; ++iFrame)
    {
        // Game time runs in fixed steps, whatever the frame took, so every run of the game is the same.
        TimeServer::UpdateRealTime();
        // Game time is computed from the frame number rather than summed, so rounding never
        // accumulates. At 60 per second and scale 1, frame 30 is at 0.5 s.
        TimeServer::SetGameTime(static_cast<float>(iFrame) * fStep * TimeServer::GetTimeScale());
        const float fTime = TimeServer::GetGameTime();
        ScriptScheduler::Update(fTime);
        // The last argument is the run's progress: frame 15 of 60 gives 0.25.
        m_spScene->Update(fTime, fStep, static_cast<float>(iFrame) / static_cast<float>(iFrames));
        if (!CheckLoggedErrors(Format("frame %.0f", iFrame)))
            return false;
    }
    Say(Format("frames   : %.0f frames, %.2f s of game time in %.1f ms", iFrames, TimeServer::GetGameTime(),
               MillisecondsSince(kStart)));
#if ZIVURI_HOST_HAS_LUA
    if (m_pkLogger->GetScriptLineCount() == 0)
        Say("           the scripts logged nothing that the log level lets through");
    else
        Say(Format("           %.0f script lines, the last: ", m_pkLogger->GetScriptLineCount()) +
            m_pkLogger->GetLastScriptLine());
#endif
    const NiPoint3 kLantern = m_spScene->GetLantern()->GetWorldTranslate();
    Say(Format("scene    : the lantern followed the camera to (%.1f, %.1f, %.1f), ", kLantern.x, kLantern.y,
               kLantern.z) +
        Format("the sign flipped %.0f times through %.0f textures", m_spScene->GetTextureFlips(),
               m_spScene->GetTexturesShown()));
    Say(Format("overlay  : %.0f screen polygons (sky, sea, sign, evening bar, compass) updated every frame",
               m_spScene->GetOverlay().GetPolygonCount()));
    return true;
}

bool GameHost::SaveAndLoad()
{
    // The record is saved after the scene, so the loaded stream must hold exactly two objects with
    // the scene first.
    NiPointer<NiObject> spRecord = new ScheduleRecord;
    NiStream kSave;
    kSave.InsertObject(m_spScene->GetRoot());
    kSave.InsertObject(spRecord);
    const std::string kFile = m_kSaveFile.string();
    if (!kSave.Save(kFile.c_str()))
        return FailWith("cannot save the game to " + kFile);

    NiStream kLoad;
    if (!kLoad.Load(kFile.c_str()) || kLoad.GetObjectCount() != 2)
        return FailWith("cannot load the saved game " + kFile);
    NiNode* pkScene = NiDynamicCast(NiNode, kLoad.GetObjectAt(0));
    // Equality also rejects a first object that is not a node.
    if (!pkScene || !pkScene->IsEqual(m_spScene->GetRoot()))
        return Fail("the loaded scene differs from the saved one");
    if (!SameSchedule())
        return Fail("the loaded script schedule differs from the saved one");
    // The loaded game takes over: its schedule replaces the running one.
    const unsigned int uiPending = ScriptScheduler::ms_ScheduledScripts.GetSize();
    ScriptScheduler::Clear();
    ScriptScheduler::ApplyStreamedSchedule();
    // Applying the loaded schedule must restore as many calls as were pending before Clear.
    if (ScriptScheduler::ms_ScheduledScripts.GetSize() != uiPending)
        return Fail("the loaded script schedule could not be applied");
    std::error_code kError;
    Say(Format("save     : the scene and %.0f scheduled calls saved (%.0f bytes) and loaded back equal, ",
               uiPending, static_cast<double>(fs::file_size(m_kSaveFile, kError))) +
        Shown(kFile));
    return CheckLoggedErrors("saving and loading");
}

bool GameHost::WriteSnapshot()
{
    if (m_kOptions.kSnapshot.empty())
        return true;
    NiScreenRasterizer kImage(SNAPSHOT_WIDTH, SNAPSHOT_HEIGHT);
    // Only the overlay's screen polygons are drawn into the image.
    m_spScene->GetOverlay().Draw(kImage);
    if (!kImage.WritePNG(m_kOptions.kSnapshot.c_str()))
        return FailWith("cannot write the snapshot " + m_kOptions.kSnapshot);
    Say(Format("snapshot : the last frame's screen polygons, %.0fx%.0f, in ", SNAPSHOT_WIDTH,
               SNAPSHOT_HEIGHT) +
        m_kOptions.kSnapshot);
    return true;
}

void GameHost::Shutdown()
{
    // The flag makes repeated calls, such as the destructor's after Run, do nothing.
    if (m_bShutDown)
        return;
    m_bShutDown = true;
    // The scene and textures are released before the library services shut down.
    m_spScene.reset();
    m_kTextures.clear();
    if (m_pkLogger)
    {
        // The library's shutdown stops the services it started, the pack archives and the logger with
        // them; what the host started on its own, it stops itself. Without SYSTEM_STARTUP the library's
        // own handler has nothing to stop but the archives, the schedule and the logger.
        StringTable::Shutdown();
        if (!m_bLibraryStarted)
        {
            ScriptScheduler::Shutdown();
            PackFileManager::Shutdown();
            Logger::Shutdown();
        }
        else
            SystemEventDistributor::GetSingleton()->PostEvent(new SystemEvent(SystemEvent::SYSTEM_SHUTDOWN));
        // Clearing the pointer keeps FailWith and CheckLoggedErrors from reading the logger after
        // shutdown.
        m_pkLogger = nullptr;
    }
    m_kScripts.clear();
#if ZIVURI_HOST_HAS_LUA
    delete static_cast<LuaScriptSystem*>(m_pkScriptSystem);
#endif
    m_pkScriptSystem = nullptr;
    if (m_pkSettings)
    {
        // Settings are shut down only if ReadSettings installed them.
        GlobalSettings::Shutdown();
        m_pkSettings = nullptr;
    }
    std::error_code kError;
    if (!m_kOldFolder.empty())
        fs::current_path(m_kOldFolder, kError);
}

// Always returns false so a caller can write "return Fail(...)". Later messages are dropped once
// one is kept.
bool GameHost::Fail(const std::string& kLine)
{
    if (m_kError.empty())
        m_kError = kLine;
    return false;
}

bool GameHost::FailWith(const std::string& kWhat)
{
    // The first error the logger recorded, if any, is appended to the message.
    const std::string kLogged = m_pkLogger ? m_pkLogger->GetFirstError() : std::string();
    return Fail(kLogged.empty() ? kWhat : kWhat + ": " + kLogged);
}

bool GameHost::CheckLoggedErrors(const std::string& kWhat)
{
    if (m_pkLogger && !m_pkLogger->GetFirstError().empty())
        return FailWith(kWhat);
    return true;
}

std::string GameHost::NiceName(const std::string& kRelative) const
{
    return MakeNice(m_kNiceFolder + "\\" + kRelative);
}

std::string GameHost::Shown(const std::string& kName) const
{
    const std::string kNice = MakeNice(kName);
    // Names outside the game folder, and the folder itself, are returned as given.
    if (kNice.compare(0, m_kNiceFolder.size(), m_kNiceFolder) != 0 ||
        kNice.size() <= m_kNiceFolder.size() + 1)
        return kName;
    // The name as the disk spells it, where it is there; else as the library wrote it.
    std::string kRelative = kNice.substr(m_kNiceFolder.size() + 1);
    std::replace(kRelative.begin(), kRelative.end(), '\\', '/');
    fs::path kOnDisk = m_kFolder;
    std::error_code kError;
    std::string kShown;
    // Each part is matched case-insensitively against its directory's entries:
    // "...\textures\sign.dds" becomes "Textures/Sign.dds" if the disk spells it so. A part that is
    // not found keeps its library spelling.
    for (const fs::path& kPart : fs::path(kRelative))
    {
        std::string kPartName = kPart.string();
        for (fs::directory_iterator kIt(kOnDisk, kError), kEnd; !kError && kIt != kEnd; kIt.increment(kError))
            if (Lower(kIt->path().filename().string()) == Lower(kPartName))
            {
                kPartName = kIt->path().filename().string();
                break;
            }
        kOnDisk /= kPartName;
        kShown += (kShown.empty() ? "" : "/") + kPartName;
    }
    return kShown;
}

std::string GameHost::Origin(const std::string& kNiceName) const
{
    // Names served from an archive are shown as the archive's name; anything else is labelled
    // "disk" followed by its shown name.
    KvPackFile::Content* pkContent = PackFileManager::GetContent(kNiceName.c_str());
    if (pkContent && pkContent->m_pPackFile)
        return Shown(pkContent->m_pPackFile->GetFilename().GetString());
    return "disk " + Shown(kNiceName);
}

double GameHost::MillisecondsSince(std::chrono::steady_clock::time_point kStart) const
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kStart).count();
}
