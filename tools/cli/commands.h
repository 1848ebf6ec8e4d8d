#pragma once

#include "app/settings.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <string>

// A subcommand gets its own arguments (without the program and command names) and returns
// the exit status.
using CommandFn = std::function<int(const QStringList& Args)>;

struct Command {
    std::string usage;
    CommandFn run;
};

std::map<std::string, Command>& Commands();

// Registers a subcommand; used as the initialiser of a file-scope constant in cmd_<name>.cpp.
bool RegisterCommand(const std::string& Name, const std::string& Usage, CommandFn Run);

// Prints one line on stderr.
void PrintError(const QString& Message);

// Prints the usage of the command Name on stderr; returns the exit status of a call with
// arguments it does not take.
int UsageError(const std::string& Name);

// The whole file at Path; none, with a line on stderr naming the file and why, when it
// cannot be opened.
std::optional<QByteArray> ReadInputFile(const QString& Path);

// The settings as the viewer reads them from the file at IniPath, with its folder as the
// program's folder so that a bad value is logged where the viewer logs it; the defaults
// without a path. None, with a line on stderr, when the file is missing or cannot be read.
std::optional<TSettings> SettingsFrom(const QString& IniPath);
