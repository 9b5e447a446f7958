/*
 * Serialises a ModelData as a Wavefront OBJ file plus its MTL material library, both built in
 * memory as text first. Each part writes its vertex positions, UVs and normals as three parallel
 * lists, then its triangles. Because the lists run in the same order, one index serves all three.
 * A running offset turns each part's zero-based indices into the file-wide one-based indices OBJ
 * uses.
 */
#include "ObjWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Fixed-point text keeps the files byte-identical from run to run and small enough.
std::string number(float value)
{
    char text[32];
    // Five fixed decimals; for example, 0.5 becomes "0.50000".
    std::snprintf(text, sizeof text, "%.5f", static_cast<double>(value));
    return text;
}

std::string materialLibrary(const ModelData& model)
{
    std::ostringstream out;
    for (const Material& material : model.materials) {
        out << "newmtl " << material.name << "\n";
        out << "Ka 0 0 0\n";
        out << "Kd " << number(material.diffuse.r) << " " << number(material.diffuse.g) << " "
            << number(material.diffuse.b) << "\n";
        out << "Ks 0 0 0\n";
        // The dissolve value comes from the diffuse alpha.
        out << "d " << number(material.diffuse.a) << "\n";
        out << "illum 1\n";
        // Only materials that name a texture get a map_Kd line.
        if (!material.diffuseTexture.empty())
            out << "map_Kd " << material.diffuseTexture << "\n";
        out << "\n";
    }
    return out.str();
}

std::string geometry(const ModelData& model, const std::string& baseName)
{
    std::ostringstream out;
    out << "mtllib " << baseName << ".mtl\n";
    // OBJ indices start at 1 and count vertices across the whole file, not per object.
    std::size_t offset = 1;
    for (const MeshPart& part : model.parts) {
        out << "o " << part.material << "\n";
        for (const Vertex& v : part.vertices)
            out << "v " << number(v.position.x) << " " << number(v.position.y) << " " << number(v.position.z) << "\n";
        for (const Vertex& v : part.vertices)
            out << "vt " << number(v.uv.x) << " " << number(v.uv.y) << "\n";
        for (const Vertex& v : part.vertices)
            out << "vn " << number(v.normal.x) << " " << number(v.normal.y) << " " << number(v.normal.z) << "\n";
        out << "usemtl " << part.material << "\n";
        // Written as i + 2 < size, so an empty list cannot underflow; one or two leftover indices
        // at the end are skipped.
        for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
            out << "f";
            for (std::size_t k = 0; k < 3; ++k) {
                const std::size_t index = part.indices[i + k] + offset;
                // The same number for v, vt and vn works because all three lists were emitted in
                // vertex order.
                out << " " << index << "/" << index << "/" << index;
            }
            out << "\n";
        }
        // For example, a first part with 4 vertices makes the second part's index 0 become 5.
        offset += part.vertices.size();
    }
    return out.str();
}

bool writeText(const std::string& path, const std::string& content)
{
    // Binary mode stops newline translation, so the bytes match on every platform.
    std::ofstream file(path, std::ios::binary);
    file << content;
    // The stream state reports both a failed open and a failed write.
    return static_cast<bool>(file);
}

} // namespace

bool writeObj(const ModelData& model, const std::string& folder, const std::string& baseName)
{
    // The library is written first; if it fails, the OBJ is not attempted.
    return writeText(folder + "/" + baseName + ".mtl", materialLibrary(model)) &&
           writeText(folder + "/" + baseName + ".obj", geometry(model, baseName));
}
