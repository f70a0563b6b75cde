/*
 * Holds the command list and the Console, and turns the words after the program name into one
 * command run. Run handles the help forms and finds the command by its first word. RunCommand
 * parses options, checks the plain argument count against the command's limits, runs the command
 * inside a LibrarySession and turns exceptions into EXIT_FAILED. Every command-line mistake goes
 * through UsageError, which writes to the error stream and returns EXIT_USAGE.
 */
#include "KvPackTool.h"

#include "BenchCommand.h"
#include "CatCommand.h"
#include "CreateCommand.h"
#include "ExitCode.h"
#include "ExtractCommand.h"
#include "LibrarySession.h"
#include "ListCommand.h"
#include "VerifyCommand.h"

#include <exception>
#include <new>

namespace korvo::kvpack
{
KvPackTool::KvPackTool(std::ostream& kOut, std::ostream& kErr, bool bProgress)
    : m_kConsole(kOut, kErr, bProgress)
{
    // Insertion order is the order PrintHelp lists the commands in; FindCommand matches names
    // exactly, letter case included.
    m_kCommands.push_back(std::make_unique<ListCommand>());
    m_kCommands.push_back(std::make_unique<CatCommand>());
    m_kCommands.push_back(std::make_unique<ExtractCommand>());
    m_kCommands.push_back(std::make_unique<VerifyCommand>());
    m_kCommands.push_back(std::make_unique<CreateCommand>());
    m_kCommands.push_back(std::make_unique<BenchCommand>());
}

KvPackTool::~KvPackTool() = default;

int KvPackTool::Run(const std::vector<std::string>& kWords)
{
    if (kWords.empty())
        return UsageError("no command given", nullptr);
    const std::string& kName = kWords[0];
    if (kName == "--help" || kName == "-h" || kName == "help")
    {
        // "help" alone prints the general help, and "help NAME" prints that command's; with three
        // or more words, or an unknown name, pkCommand stays null and the words are a usage error.
        if (kWords.size() == 1)
        {
            PrintHelp();
            return EXIT_OK;
        }
        const Command* pkCommand = kWords.size() == 2 ? FindCommand(kWords[1]) : nullptr;
        if (!pkCommand)
            return UsageError("'" + kName + "' takes one command's name", nullptr);
        PrintCommandHelp(*pkCommand);
        return EXIT_OK;
    }
    Command* pkCommand = FindCommand(kName);
    if (!pkCommand)
        return UsageError("unknown command '" + kName + "'", nullptr);
    // The command receives the words after its own name.
    return RunCommand(*pkCommand, std::vector<std::string>(kWords.begin() + 1, kWords.end()));
}

int KvPackTool::RunCommand(Command& kCommand, const std::vector<std::string>& kWords)
{
    Arguments kArguments;
    std::string kError;
    if (!kArguments.Parse(kWords, kCommand.GetValueOptions(), kError))
        return UsageError(kError, &kCommand);
    // A help request wins over the count checks, so "kvpack create --help" prints help with no
    // plain arguments given.
    if (kArguments.WantsHelp())
    {
        PrintCommandHelp(kCommand);
        return EXIT_OK;
    }
    const std::size_t uiPlain = kArguments.GetPlain().size();
    if (uiPlain < kCommand.GetMinPlain())
        return UsageError("too few arguments", &kCommand);
    if (uiPlain > kCommand.GetMaxPlain())
        return UsageError("too many arguments", &kCommand);
    try
    {
        // The session lives only for this command's run; the messages object handed to the command
        // ends with the try block, also when an exception leaves it.
        LibrarySession kSession;
        const int iResult = kCommand.Run(kArguments, m_kConsole, kSession.GetMessages());
        // A command returning EXIT_USAGE has already written its own message; the synopsis line is
        // added here once for every command.
        if (iResult == EXIT_USAGE)
            m_kConsole.ErrorLine(std::string("Usage: kvpack ") + kCommand.GetName() + " " +
                                 kCommand.GetSynopsis());
        return iResult;
    }
    catch (const std::bad_alloc&)
    {
        // bad_alloc derives from std::exception, so it must be caught first to get its own
        // wording.
        m_kConsole.Error(std::string(kCommand.GetName()) + ": out of memory");
    }
    catch (const std::exception& kException)
    {
        m_kConsole.Error(std::string(kCommand.GetName()) + ": " + kException.what());
    }
    return EXIT_FAILED;
}

int KvPackTool::UsageError(const std::string& kText, const Command* pkCommand)
{
    if (!pkCommand)
    {
        m_kConsole.Error(kText);
        m_kConsole.ErrorLine("Try 'kvpack --help'.");
        return EXIT_USAGE;
    }
    m_kConsole.Error(std::string(pkCommand->GetName()) + ": " + kText);
    m_kConsole.ErrorLine(std::string("Usage: kvpack ") + pkCommand->GetName() + " " +
                         pkCommand->GetSynopsis());
    m_kConsole.ErrorLine(std::string("Try 'kvpack ") + pkCommand->GetName() + " --help'.");
    return EXIT_USAGE;
}

void KvPackTool::PrintHelp()
{
    std::ostream& kOut = m_kConsole.Out();
    kOut << "kvpack: lists, extracts, checks and makes pack archives (.kvf, ZIP files) as the ZiVuri\n"
            "library reads them.\n"
            "\n"
            "Usage: kvpack COMMAND ARGUMENTS\n"
            "\n"
            "Commands:\n";
    for (const std::unique_ptr<Command>& pkCommand : m_kCommands)
    {
        std::string kUsage = std::string(pkCommand->GetName()) + " " + pkCommand->GetSynopsis();
        // Pads name and synopsis to 30 columns so the summaries line up; a longer usage pushes its
        // summary further right.
        if (kUsage.size() < 30)
            kUsage.resize(30, ' ');
        kOut << "  " << kUsage << "  " << pkCommand->GetSummary() << "\n";
    }
    kOut << "\n"
            "'kvpack COMMAND --help' tells more about a command.\n"
            "Exit codes: 0 success, 1 failure, 2 wrong command line.\n";
}

void KvPackTool::PrintCommandHelp(const Command& kCommand)
{
    // No newline is added after the details; each GetDetails text ends with its own.
    m_kConsole.Out() << "Usage: kvpack " << kCommand.GetName() << " " << kCommand.GetSynopsis() << "\n\n"
                     << kCommand.GetDetails();
}

Command* KvPackTool::FindCommand(const std::string& kName) const
{
    for (const std::unique_ptr<Command>& pkCommand : m_kCommands)
    {
        if (kName == pkCommand->GetName())
            return pkCommand.get();
    }
    return nullptr;
}
} // namespace korvo::kvpack
