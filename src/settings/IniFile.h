// The settings file "ini.ini" in the current directory: sections of key=value lines.
#pragma once

#include <string>
#include <vector>

class CIniFile {
public:
    CIniFile();
    virtual ~CIniFile();

    // Reloads the file and returns the key's value in the section, or the fallback.
    std::string GetValue(std::string section, std::string key, std::string fallback);
    // Reloads the file, sets the key in the section and rewrites the whole file.
    // A failure to write is not reported: the change stays in this object's copy.
    void SetValue(std::string section, std::string key, std::string value);

protected:
    bool LoadLines();
    bool SaveLines();

    std::string m_strIniName;
    bool m_bOpened = false;
    int m_nLoadError = 0;  // errno of the last failed load, 0 after a successful one
    std::vector<std::string> m_lines;
};
