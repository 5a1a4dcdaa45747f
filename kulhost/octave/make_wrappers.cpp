// Writes one Octave function file per command of the given plug-ins into a
// folder, at build time: NAME.m calls the gateway with the command's name,
// carries the row's help text as its help (for a row without one, a line
// saying so, as kulsh does), and assigns the variables the command declared
// in its caller's workspace.
//   kulsympy_octave_wrappers FOLDER PLUGIN...
#include "kulhost.hpp"

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

std::string helpComment(const std::string &help) {
  std::string comment;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);)
    comment += "  ## " + line + "\n";
  return comment;
}

void writeWrapper(const std::string &folder, const kul::Command &command) {
  const std::string path = folder + "/" + command.name + ".m";
  std::ofstream file(path);
  file << "function varargout = " << command.name << " (varargin)\n"
       << helpComment(command.help.empty() ? command.name + " has no help text" : command.help)
       << "  [varargout, declared] = kulsympy_gateway ('call', '" << command.name
       << "', nargout, varargin{:});\n"
       << "  for k = 1:2:numel (declared)\n"
       << "    assignin ('caller', declared{k}, declared{k + 1});\n"
       << "  end\n"
       << "end\n";
  if (!file)
    throw kul::HostError("cannot write " + path);
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::cerr << "usage: kulsympy_octave_wrappers FOLDER PLUGIN...\n";
    return 2;
  }
  try {
    for (int i = 2; i < argc; ++i)
      kul::loadPlugin(argv[i]);
    for (const kul::Command &command : kul::commands())
      writeWrapper(argv[1], command);
    kul::finishPlugins();
  } catch (const kul::HostError &e) {
    std::cerr << "kulsympy_octave_wrappers: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
