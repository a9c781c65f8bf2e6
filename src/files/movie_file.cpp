// scaffold: replaced by the real implementation
#include "files/movie_file.h"
#include <type_traits>

namespace vx {

Text promptFileName(const Text&) { return {}; }  // TODO: scaffold
void loadMovie(const Text&) {}  // TODO: scaffold
int saveMovie(const Text&) { return {}; }  // TODO: scaffold
void saveMovieDialog() {}  // TODO: scaffold

}  // namespace vx
