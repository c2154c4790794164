#pragma once
// Joins the application object to the demo recorder and player, the command
// line and the registry settings: it is the link the application calls and
// the host those classes call back. The application object owns one.

#include "kiln/app/KilnAppDemoLink.h"
#include "kiln/demo/CommandLine.h"
#include "kiln/demo/Demo.h"
#include "kiln/demo/DemoHost.h"
#include "kiln/demo/DemoPlayback.h"
#include "kiln/demo/RegistrySettings.h"

#include <optional>
#include <string>

namespace Kiln {

class KilnAppDemoBridge : public KilnAppDemoLink, public DemoHost, public CommandLineHost
{
public:
    explicit KilnAppDemoBridge(KilnAppBase& app);

    // The parameters behind the program name, in place of the process command
    // line (GetCommandLineA), which is parsed when none were handed over
    // before Init.
    void SetCommandLineText(const std::string& text) { mCommandLineText = text; }

    Demo& GetDemo() { return mDemo; }
    RegistrySettings& GetRegistrySettings() { return mRegistry; }

    // KilnAppDemoLink.
    void ParseCommandLine(KilnAppBase& app) override;
    bool OpenDemoFile(KilnAppBase& app, std::string& error) override;
    void ReadDisplaySettings(KilnAppBase& app) override;
    void WriteDemoFile(KilnAppBase& app) override;
    void WriteDemoSnapshot(KilnAppBase& app) override;
    void RecordMessage(KilnAppBase& app, const QueuedMessage& message) override;
    void RecordFrameMarker(KilnAppBase& app) override;
    void RecordStepLength(KilnAppBase& app, int milliseconds) override;
    void RecordDisplaySettings(KilnAppBase& app) override;
    void RecordMouseInWindow(KilnAppBase& app, bool inside) override;
    void ReplayDemoCommands(KilnAppBase& app) override;
    void PlaybackKey(KilnAppBase& app, wchar_t character) override;
    bool IsCommandDue(KilnAppBase& app) override;
    unsigned SeedRandomNumbers(KilnAppBase& app, unsigned freshSeed) override;
    void SetDemoSuspended(KilnAppBase& app, bool suspended) override;
    void RecordOrReplayText(KilnAppBase& app, std::string& text) override;
    void LoadSettingsFromRegistry(KilnAppBase& app) override;
    void SaveSettingsToRegistry(KilnAppBase& app) override;
    void WriteRegistryText(KilnAppBase&, const std::string& name, const std::string& text) override
    {
        mRegistry.WriteRegistryText(name, text);
    }

    // DemoHost.
    int GetUpdateCount() const override;
    void SetUpdateCount(int count) override;
    bool IsShutdownRequested() const override;
    bool IsClosedByMessage() const override;
    std::string GetProductVersion() const override;
    void ResetTimeAccumulation() override;
    void ReplayDemoCommand(const DemoCommand& command) override;

    // CommandLineHost.
    std::string GetAppDataFolder() const override;
    bool HandleExtraCommandLineParam(const std::string& name, const std::string& value) override;
    void ShowErrorPopupWide(const std::wstring& text) override;
    void ExitProcess(int code) override;
    void RaiseAccessFault() override;

private:
    void SyncFlags();
    // The application's settings into the registry settings' values.
    void TakeSettings(const KilnAppBase& app);

    KilnAppBase& mApp;
    Demo mDemo{*this};
    CommandLine mCommandLine{*this, mDemo};
    RegistrySettings mRegistry{mDemo};
    DemoPlayback mPlayback;
    bool mSoundMutedByKey = false;
    std::optional<std::string> mCommandLineText;
};

} // namespace Kiln
