#include "platform/paths.h"

namespace dnt {

std::string_view fileNamePart(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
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
