// Writes through a piece sink to the path its argument names, says so on its
// standard output, and waits to be ended before any commit.
#include "platform/system_data_services.h"

#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    yc::SystemDataServices data;
    std::unique_ptr<yc::PieceSink> sink = data.CreatePieceSink(yc::Text::fromUtf8(argv[1]));
    const std::string plaintext(1 << 20, 'p');
    const bool written =
        sink && sink->Write({reinterpret_cast<const std::uint8_t*>(plaintext.data()), plaintext.size()});
    std::fputs(written ? "w" : "f", stdout);
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
