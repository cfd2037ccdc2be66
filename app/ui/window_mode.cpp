#include "app/ui/window_mode.h"

#include <exception>
#include <string>
#include <vector>

#include <QApplication>
#include <QMessageBox>

#include "app/model/catalogue/catalogue_library.h"
#include "app/model/session/design_session.h"
#include "app/model/settings/command_line.h"
#include "app/model/settings/paths.h"
#include "app/model/settings/settings_file.h"
#include "app/ui/appearance/program_look.h"
#include "app/ui/main_form.h"

namespace tolvane {

int runWindowMode(int argc, char** argv) {
  QApplication application(argc, argv);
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
