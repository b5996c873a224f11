#include "platform/paths.h"

namespace dnt {

std::string_view fileNamePart(std::string_view path) {
  size_t i = path.size();
  while (i > 0 && !endsFolderPart(path[i - 1])) --i;
  return path.substr(i);
}

std::string_view extensionPart(std::string_view path) {
  std::string_view name = fileNamePart(path);
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
}

std::string_view fileNameWithoutExtension(std::string_view path) {
  std::string_view name = fileNamePart(path);
  return name.substr(0, name.size() - extensionPart(name).size());
}

}  // namespace dnt
