/*
 * Holds the notices as compile-time constants and hands them out as one read-only span. The texts
 * and the table have static storage, so the span and the views in it stay valid for the whole run
 * and a caller need not copy them. A caller that walks the span meets the entries in table order.
 */
#include "dialogs/attributions.h"

#include <array>

namespace zorvel {
namespace {

// Adjacent literals join into one string, so each piece has to carry its own trailing space or \n;
// without it two words would run together. The third condition names the foundation behind Vorbis,
// so this text does not fit another BSD-licensed library unchanged.
constexpr std::string_view kBsdConditions =
    "Redistribution and use in source and binary forms, with or without modification, are "
    "permitted provided that the following conditions are met:\n"
    "- Redistributions of source code must retain the above copyright notice, this list of "
    "conditions and the following disclaimer.\n"
    "- Redistributions in binary form must reproduce the above copyright notice, this list of "
    "conditions and the following disclaimer in the documentation and/or other materials "
    "provided with the distribution.\n"
    "- Neither the name of the Xiph.org Foundation nor the names of its contributors may be used "
    "to endorse or promote products derived from this software without specific prior written "
    "permission.\n"
    "THIS SOFTWARE IS PROVIDED BY THE COPYRIGHT HOLDERS AND CONTRIBUTORS \"AS IS\" AND ANY EXPRESS "
    "OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE IMPLIED WARRANTIES OF "
    "MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE ARE DISCLAIMED. IN NO EVENT SHALL THE "
    "FOUNDATION OR CONTRIBUTORS BE LIABLE FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, "
    "EXEMPLARY, OR CONSEQUENTIAL DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF "
    "SUBSTITUTE GOODS OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION) "
    "HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT LIABILITY, OR "
    "TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY OUT OF THE USE OF THIS "
    "SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF SUCH DAMAGE.";

// The Vorbis notice is the whole licence, which asks for its conditions to come with binaries.
constexpr std::string_view kVorbis =
    "libvorbis: Copyright (c) 2002-2020, Xiph.org Foundation. libogg: Copyright (c) 1994-2020, "
    "the Xiph.Org Foundation.";

// The count is written by hand: a ninth entry does not compile until 8 is raised, while removing
// one without lowering it leaves a blank Attribution at the end. The second entry carries the
// conditions that belong to the first, so keep the two together and in this order. The outer
// braces are for std::array and the inner ones for the array it wraps.
constexpr std::array<Attribution, 8> kAttributions{{
    {"Ogg Vorbis (libvorbis, libvorbisfile, libogg)", kVorbis},
    {"", kBsdConditions},
    {"FreeType",
     "Portions of this software are copyright (c) 1996-2022 The FreeType Project "
     "(www.freetype.org). All rights reserved. Used under the FreeType License."},
    {"SDL (Simple DirectMedia Layer)",
     "Copyright (c) 1997-2023 Sam Lantinga. Used under the zlib licence: this software is "
     "provided 'as-is', without any express or implied warranty."},
    {"Dear ImGui",
     "Copyright (c) 2014-2021 Omar Cornut. Used under the MIT licence. The stb parts are "
     "copyright (c) 2014-2019 Sean Barrett, public domain or MIT."},
    {"libjpeg-turbo",
     "This software is based in part on the work of the Independent JPEG Group. Copyright (c) "
     "1991-2020 Thomas G. Lane, Guido Vollbeding; copyright (c) 2009-2022 D. R. Commander. Used "
     "under the IJG licence and the Modified BSD licence."},
    {"FFmpeg",
     "This software uses libraries of the FFmpeg project (www.ffmpeg.org) under the GNU Lesser "
     "General Public License version 2.1 or later; the Debian builds of these libraries are "
     "distributed under the GNU General Public License version 2 or later."},
    {"IPA fonts",
     "IPA Gothic and IPA Mincho: copyright (c) Information-technology Promotion Agency, Japan "
     "(IPA). Used under the IPA Font License Agreement v1.0."},
}};

}  // namespace

// The span is a pointer and a count taken from the array, so nothing is copied.
std::span<const Attribution> attributions() { return kAttributions; }

}  // namespace zorvel
