#include "app/ui/window_mode.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QMessageBox>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/session/design_session.h"
#include "app/model/settings/command_line.h"
#include "app/model/settings/paths.h"
#include "app/model/settings/settings_file.h"
#include "app/model/texts/window_texts.h"
#include "app/ui/appearance/program_look.h"
#include "app/ui/main_form.h"

namespace tolvane {

namespace {

std::string environmentVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

void writeLine(std::string_view line) { std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data()); }

QtMessageHandler messagesBeforeTheDisplay = nullptr;

// While Qt starts its platform: a platform that cannot start is a fatal
// message, after which Qt aborts the program with advice to reinstall it.
// The user is told in one line what is missing instead, and the program
// ends as any failure does (Qt's own lines before it say why).
void endWhenNoDisplayCanBeUsed(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    if (messagesBeforeTheDisplay != nullptr) messagesBeforeTheDisplay(type, context, message);
    return;
  }
  writeLine(texts::kDisplayNotUsable);
  std::_Exit(1);
}

}  // namespace

int runWindowMode(int argc, char** argv) {
  if (windowFindsNoDisplay(std::vector<std::string>(argv + 1, argv + argc), environmentVariable)) {
    writeLine(texts::kNoDisplayFound);
    return 1;
  }
  messagesBeforeTheDisplay = qInstallMessageHandler(endWhenNoDisplayCanBeUsed);
  QApplication application(argc, argv);
  qInstallMessageHandler(messagesBeforeTheDisplay);
  const ui::ProgramLook look(application);
  QApplication::setApplicationName(QStringLiteral("Tolvane"));
  try {
    DesignSession session(tavroxRegistersLibrary(), settingsFilePath(programFilePath()));
    ui::TMainForm mainForm(session);
    mainForm.show();

    // The design named on the command line; Qt has already taken its own
    // options out of the arguments.
    std::vector<std::string> arguments;
    const QStringList given = QCoreApplication::arguments();
    for (qsizetype i = 1; i < given.size(); ++i) arguments.push_back(given[i].toStdString());
    openCommandLineDesign(mainForm, arguments);
    return QApplication::exec();
  } catch (const std::exception& error) {
    QMessageBox::critical(nullptr, QStringLiteral("Tolvane"), QString::fromUtf8(error.what()));
  }
  return 1;
}

void openCommandLineDesign(ui::TMainForm& window, const std::vector<std::string>& arguments) {
  const auto design = designFromArguments(arguments, [](const std::string& file) { return isExistingFile(file); });
  // Kept in the recent files, the path must name the file from any folder.
  if (design) window.openDesignFile(QString::fromStdString(absoluteFilePath(*design).string()));
}

}  // namespace tolvane
