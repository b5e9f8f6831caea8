#pragma once
// Where LoadPanel finds the text of a resource file: compiled into the program, or a folder.

#include <optional>
#include <string>
#include <string_view>

namespace orv {

class ResourceSource {
  public:
    virtual ~ResourceSource() = default;
    virtual std::optional<std::string> read(std::string_view file) const = 0;
};

class DirectoryResourceSource : public ResourceSource {
  public:
    explicit DirectoryResourceSource(std::string directory) : m_directory(std::move(directory)) {}
    std::optional<std::string> read(std::string_view file) const override;

  private:
    std::string m_directory;
};

} // namespace orv
