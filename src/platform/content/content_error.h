#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// A fault in a content or scenario file: the file, the JSON pointer of the faulty value and what is
// wrong with it. what() reads "content/scenes/Battle.json: /objects/3/fields/lives: expected a number".
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string pointer, std::string message)
        : std::runtime_error(file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " + message),
          fileName(std::move(file)),
          jsonPointer(std::move(pointer)),
          problem(std::move(message)) {}

    const std::string& file() const { return fileName; }
    const std::string& pointer() const { return jsonPointer; }
    const std::string& message() const { return problem; }

private:
    std::string fileName;
    std::string jsonPointer;
    std::string problem;
};

}  // namespace platform
