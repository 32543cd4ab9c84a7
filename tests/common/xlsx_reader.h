// Reads back what a test's .xlsx file holds: the worksheets' names, and each sheet's cells with
// their values (numbers, texts through the shared-string table), horizontal alignment and borders,
// and the column widths. The parts are taken out of the file with `unzip -p` (scripts/install-deps.sh
// installs it); the XML is read with a few patterns that fit what the file's writer produces.
#pragma once
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

// Turns an .xlsx file into plain structs that a test can check cell by cell. ReadXlsx gets each
// XML part through UnzipMember and builds its lookup tables first: the shared strings, then the
// borders, then the cell formats that point into the borders. The sheets come last, because a cell
// refers to its style and its shared text by index into those tables. The cell struct serves
// twice: as a format holding only alignment and borders, and as the finished cell, copied from
// that format and given its value.
struct XlsxCellRead {
    bool isNumber = false;
    double number = 0.0;
    std::string text;
    std::string alignment;                  // "left", "right", "center", "centerContinuous" or empty
    std::string left, top, bottom, right;   // border styles ("medium") or empty
};

struct XlsxSheetRead {
    std::string name;
    std::map<std::string, XlsxCellRead> cells;  // by address ("B3")
    std::map<int, double> columnWidths;         // by column from 1
    bool Has(const std::string& address) const { return cells.count(address) != 0; }
    const XlsxCellRead& At(const std::string& address) const
    {
        // The static blank cell lets an absent address return a valid reference. It looks the same
        // as a present cell without value or style, so use Has to tell the two apart.
        static const XlsxCellRead none;
        const auto found = cells.find(address);
        return found == cells.end() ? none : found->second;
    }
};

// The member of the zip file, empty when it has none (or the file is no zip file).
inline std::string UnzipMember(const std::string& zipPath, const std::string& member)
{
    // The messages of unzip are discarded and its exit status is not looked at, so a failed
    // extraction shows only as missing output.
    const std::string command = "unzip -p '" + zipPath + "' '" + member + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        // The block has no terminating zero, so the count from fread must go along to append.
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

inline std::string XmlUnescape(std::string text)
{
    // The ampersand has to come last. "&amp;lt;" stands for the text "&lt;"; with the ampersand
    // replaced first, the later passes would turn it into "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    // Searching on from at + 1 steps over the character just put in, so "&amp;amp;" becomes
    // "&amp;" and is not unescaped a second time.
    for (const auto& [entity, plain] : entities)
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::strlen(entity), plain);
    return text;
}

inline std::string XmlAttribute(const std::string& tag, const std::string& name)
{
    std::smatch match;
    // The word boundary keeps a short name such as "r" from matching the end of a longer attribute
    // name. An absent attribute and an empty one both give an empty string.
    if (std::regex_search(tag, match, std::regex("\\b" + name + "=\"([^\"]*)\"")))
        return XmlUnescape(match[1]);
    return {};
}

// Every worksheet of the workbook in order; empty when the file cannot be read.
inline std::vector<XlsxSheetRead> ReadXlsx(const std::string& path)
{
    std::vector<XlsxSheetRead> sheets;
    const std::string workbook = UnzipMember(path, "xl/workbook.xml");
    std::vector<std::string> strings;
    const std::string shared = UnzipMember(path, "xl/sharedStrings.xml");
    const std::regex item("<si>(.*?)</si>"), textRun("<t[^>]*>([^<]*)</t>");
    for (std::sregex_iterator it(shared.begin(), shared.end(), item), end; it != end; ++it) {
        const std::string inner = (*it)[1];
        std::string text;
        // A shared text may be split into several runs; they are joined in order, so runs "ab" and
        // "c" give "abc".
        for (std::sregex_iterator t(inner.begin(), inner.end(), textRun); t != end; ++t)
            text += XmlUnescape((*t)[1]);
        // Empty texts are pushed too, because cells refer to the strings by position.
        strings.push_back(text);
    }
    // The cell formats: alignment and border of each style index.
    const std::string styles = UnzipMember(path, "xl/styles.xml");
    std::vector<std::map<std::string, std::string>> borders;
    {
        const std::regex border("<border>(.*?)</border>");
        for (std::sregex_iterator it(styles.begin(), styles.end(), border), end; it != end; ++it) {
            const std::string inner = (*it)[1];
            std::map<std::string, std::string> sides;
            for (const char* side : {"left", "top", "bottom", "right"}) {
                std::smatch match;
                if (std::regex_search(inner, match, std::regex(std::string("<") + side + " style=\"([a-zA-Z]+)\"")))
                    sides[side] = match[1];
            }
            // A border without any styled side still takes its place in the list, since borderId
            // counts positions.
            borders.push_back(sides);
        }
    }
    std::vector<XlsxCellRead> formats;
    {
        const size_t begin = styles.find("<cellXfs");
        // Only the cellXfs section is searched: xf elements from elsewhere in the styles would
        // shift the indices that the cells use.
        const std::string xfs = begin == std::string::npos ? "" : styles.substr(begin, styles.find("</cellXfs>") - begin);
        // The self-closing form is tried first at each step. Otherwise an element without content
        // would run on to the closing tag of a later one and take its alignment.
        const std::regex xf("<xf ([^>]*?)(/>|>(.*?)</xf>)");
        for (std::sregex_iterator it(xfs.begin(), xfs.end(), xf), end; it != end; ++it) {
            XlsxCellRead format;
            const std::string inner = (*it)[3];
            format.alignment = XmlAttribute(inner, "horizontal");
            const std::string id = XmlAttribute((*it)[1], "borderId");
            // A format that names no border gets border 0.
            const size_t index = id.empty() ? 0 : std::stoul(id);
            if (index < borders.size()) {
                // Indexing the map yields an empty string for a side that has no style.
                format.left = borders[index]["left"];
                format.top = borders[index]["top"];
                format.bottom = borders[index]["bottom"];
                format.right = borders[index]["right"];
            }
            formats.push_back(format);
        }
    }
    const std::regex sheetTag("<sheet ([^>]*)/>");
    int index = 0;
    for (std::sregex_iterator it(workbook.begin(), workbook.end(), sheetTag), end; it != end; ++it) {
        XlsxSheetRead sheet;
        sheet.name = XmlAttribute((*it)[1], "name");
        // The part is chosen by the sheet's position in the workbook, counted from 1: the second
        // sheet listed is read from sheet2.xml.
        const std::string xml = UnzipMember(path, "xl/worksheets/sheet" + std::to_string(++index) + ".xml");
        const std::regex col("<col ([^>]*)/>");
        for (std::sregex_iterator c(xml.begin(), xml.end(), col); c != end; ++c) {
            const int first = std::stoi(XmlAttribute((*c)[1], "min")), last = std::stoi(XmlAttribute((*c)[1], "max"));
            // One col element can cover a span: min 2, max 4 and width 12.5 set columns 2, 3 and 4
            // to 12.5.
            for (int n = first; n <= last; ++n)
                sheet.columnWidths[n] = std::stod(XmlAttribute((*c)[1], "width"));
        }
        const std::regex cell("<c ([^>]*?)(/>|>(.*?)</c>)");
        for (std::sregex_iterator c(xml.begin(), xml.end(), cell); c != end; ++c) {
            const std::string attributes = (*c)[1], inner = (*c)[3];
            XlsxCellRead read;
            const std::string style = XmlAttribute(attributes, "s");
            // This assignment replaces the whole struct, so it must come before the value is
            // filled in.
            if (!style.empty() && std::stoul(style) < formats.size())
                read = formats[std::stoul(style)];
            std::smatch value;
            const bool hasValue = std::regex_search(inner, value, std::regex("<v>([^<]*)</v>"));
            const std::string type = XmlAttribute(attributes, "t");
            // Type "s" makes the value an index: 0 selects the first shared string. A value
            // without a type is a number, and one of another type is kept as text.
            if (hasValue && type == "s") {
                const size_t at = std::stoul(value[1]);
                read.text = at < strings.size() ? strings[at] : "";
            } else if (hasValue && type.empty()) {
                read.isNumber = true;
                read.number = std::stod(value[1]);
            } else if (hasValue) {
                read.text = XmlUnescape(value[1]);
            }
            // Cells without a value are stored as well, so Has is true for a blank cell that only
            // carries a style.
            sheet.cells[XmlAttribute(attributes, "r")] = read;
        }
        sheets.push_back(sheet);
    }
    return sheets;
}
