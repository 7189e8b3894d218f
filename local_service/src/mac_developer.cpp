/*
 * Plays the developer who edits a Flutter project on the build machine, working directly on files
 * below a project folder. For a conflict, preparation first plants a marker line in Info.plist,
 * and the later work rewrites that line, so the resulting change touches text the local project
 * never contained. Both steps fall back to a built-in sample when the project has no Info.plist.
 * The same sample serves the small project written when nothing was uploaded.
 */
#include "mac_developer.h"

#include <fstream>
#include <sstream>

namespace {

const std::string kInfoPlist = "ios/Runner/Info.plist";
// Both marker lines are XML comments, so the plist keeps its meaning, and both end in a newline,
// so replacing one with the other leaves the neighbouring lines alone.
const std::string kMachineLine = "<!-- Signing prepared on the build machine -->\n";
const std::string kMachineLineChanged = "<!-- Signing checked on the build machine -->\n";

// The XML declaration follows the opening delimiter directly because it has to be the very first
// text of the document.
const std::string kSamplePlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleDisplayName</key>
	<string>Quorix Demo</string>
	<key>CFBundleIdentifier</key>
	<string>$(PRODUCT_BUNDLE_IDENTIFIER)</string>
	<key>CFBundleShortVersionString</key>
	<string>$(FLUTTER_BUILD_NAME)</string>
</dict>
</plist>
)";

// Binary mode keeps line endings as they are. A file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeFile(const std::filesystem::path& path, const std::string& content)
{
    // Missing parent folders are created first, since opening an output stream does not create
    // them.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// A tiny PNG image (1 by 1 pixel), so that the patch carries a binary file.
std::string badgeImage()
{
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
        0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
        0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // The length is passed explicitly because the image contains zero bytes, at which a plain C
    // string would end.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Inserts the text after the first "<dict>" line, or appends it.
std::string insertAfterDict(const std::string& plist, const std::string& text)
{
    // The first match is the outermost dictionary. For "<dict>\n</dict>" the tag is at 0 and its
    // newline at 6, so the text goes in at 7, right before the closing tag.
    const std::size_t dict = plist.find("<dict>");
    if (dict == std::string::npos)
        return plist + text;
    const std::size_t lineEnd = plist.find('\n', dict);
    const std::size_t at = lineEnd == std::string::npos ? plist.size() : lineEnd + 1;
    return plist.substr(0, at) + text + plist.substr(at);
}

} // namespace

// Matches exactly, case included. LocalService dereferences the result unchecked, so the option it
// passes must be one of these three names.
std::optional<MacChange> macChangeNamed(const std::string& name)
{
    if (name == "edit")
        return MacChange::edit;
    if (name == "none")
        return MacChange::none;
    if (name == "conflict")
        return MacChange::conflict;
    return std::nullopt;
}

void MacDeveloper::prepare(const std::filesystem::path& project) const
{
    // Only a conflict needs a difference that exists before the work starts; the other kinds leave
    // the copy untouched.
    if (change_ != MacChange::conflict)
        return;
    const std::filesystem::path plist = project / kInfoPlist;
    const std::string content = std::filesystem::exists(plist) ? readFile(plist) : kSamplePlist;
    writeFile(plist, insertAfterDict(content, kMachineLine));
}

void MacDeveloper::work(const std::filesystem::path& project) const
{
    if (change_ == MacChange::none)
        return;
    const std::filesystem::path plist = project / kInfoPlist;
    std::string content = std::filesystem::exists(plist) ? readFile(plist) : kSamplePlist;
    if (change_ == MacChange::conflict) {
        // Finds the line only if prepare ran on this copy; otherwise just the common edits below
        // are made.
        if (const std::size_t line = content.find(kMachineLine); line != std::string::npos)
            content.replace(line, kMachineLine.size(), kMachineLineChanged);
    }
    // Inserted after the marker was replaced, also directly below the opening tag. In a conflict
    // the file then reads: the tag, the camera key and its text, the changed marker, the rest.
    content = insertAfterDict(content, "\t<key>NSCameraUsageDescription</key>\n"
                                       "\t<string>Scans the QR codes of your team.</string>\n");
    writeFile(plist, content);
    writeFile(project / "ios/Runner/RemoteSigning.xcconfig",
              "// Set on the build machine during the remote session.\n"
              "CODE_SIGN_STYLE = Automatic\n"
              "DEVELOPMENT_TEAM = AB12CD34EF\n");
    // The folders of the image set do not have to exist; writeFile creates them.
    writeFile(project / "ios/Runner/Assets.xcassets/RemoteBadge.imageset/badge.png", badgeImage());
}

void writeSampleProject(const std::filesystem::path& project)
{
    writeFile(project / "pubspec.yaml", "name: quorix_demo\n"
                                        "description: A Flutter project built by Quorix.\n"
                                        "version: 1.0.0+1\n"
                                        "environment:\n"
                                        "  sdk: '>=3.0.0 <4.0.0'\n"
                                        "dependencies:\n"
                                        "  flutter:\n"
                                        "    sdk: flutter\n");
    writeFile(project / "lib/main.dart",
              "import 'package:flutter/material.dart';\n\n"
              "void main() => runApp(const MaterialApp(home: Text('Quorix')));\n");
    // The unmodified sample, without any marker line, so prepare and work can both still make
    // their changes to it.
    writeFile(project / kInfoPlist, kSamplePlist);
    writeFile(
        project / "ios/Runner/AppDelegate.swift",
        "import Flutter\nimport UIKit\n\n@main\n@objc class AppDelegate: FlutterAppDelegate {}\n");
}
