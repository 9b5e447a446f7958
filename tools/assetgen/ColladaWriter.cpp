/*
 * Serialises a ModelData into a COLLADA document, built entirely in a string stream and written to
 * disk in one go. Each material becomes a Lambert effect with its diffuse colour plus a material
 * that refers to that effect. Each part becomes a geometry and a scene node that binds the
 * geometry to its material by name. Parts are tied to their nodes by their index (geometry0, node0
 * and so on).
 */
#include "ColladaWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Fixed five decimals keep the output stable, for example 0.5 becomes "0.50000". Values beyond the
// 32-character buffer are truncated by snprintf.
std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", static_cast<double>(value));
    return text;
}

// Each character of `params` becomes one accessor parameter name, so "XYZ" gives three parameters
// and "ST" gives two. The accessor count is the number of elements: for example, 12 floats with
// stride 3 give 4.
void floatSource(std::ostringstream& out, const std::string& id, const std::vector<float>& values, int stride,
                 const char* params)
{
    out << "        <source id=\"" << id << "\">\n";
    out << "          <float_array id=\"" << id << "-array\" count=\"" << values.size() << "\">";
    for (std::size_t i = 0; i < values.size(); ++i)
        out << (i == 0 ? "" : " ") << number(values[i]);
    out << "</float_array>\n";
    out << "          <technique_common><accessor source=\"#" << id << "-array\" count=\"" << values.size() / stride
        << "\" stride=\"" << stride << "\">";
    for (const char* p = params; *p != '\0'; ++p)
        out << "<param name=\"" << *p << "\" type=\"float\"/>";
    out << "</accessor></technique_common>\n";
    out << "        </source>\n";
}

// Splits the part's vertices into separate position, normal and uv arrays, all in the same vertex
// order.
void geometry(std::ostringstream& out, const MeshPart& part, std::size_t index)
{
    const std::string id = "geometry" + std::to_string(index);
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> uvs;
    for (const Vertex& v : part.vertices) {
        positions.insert(positions.end(), {v.position.x, v.position.y, v.position.z});
        normals.insert(normals.end(), {v.normal.x, v.normal.y, v.normal.z});
        uvs.insert(uvs.end(), {v.uv.x, v.uv.y});
    }
    out << "    <geometry id=\"" << id << "\" name=\"" << part.material << "\">\n      <mesh>\n";
    floatSource(out, id + "-positions", positions, 3, "XYZ");
    floatSource(out, id + "-normals", normals, 3, "XYZ");
    floatSource(out, id + "-uvs", uvs, 2, "ST");
    out << "        <vertices id=\"" << id << "-vertices\"><input semantic=\"POSITION\" source=\"#" << id
        << "-positions\"/></vertices>\n";
    // The triangle count assumes three indices per triangle; any remainder is dropped by the
    // integer division.
    out << "        <triangles material=\"" << part.material << "\" count=\"" << part.indices.size() / 3 << "\">\n";
    // All three inputs use offset 0, so each index in <p> selects the same vertex from every
    // array.
    out << "          <input semantic=\"VERTEX\" source=\"#" << id << "-vertices\" offset=\"0\"/>\n";
    out << "          <input semantic=\"NORMAL\" source=\"#" << id << "-normals\" offset=\"0\"/>\n";
    out << "          <input semantic=\"TEXCOORD\" source=\"#" << id << "-uvs\" offset=\"0\" set=\"0\"/>\n";
    out << "          <p>";
    for (std::size_t i = 0; i < part.indices.size(); ++i)
        out << (i == 0 ? "" : " ") << part.indices[i];
    out << "</p>\n        </triangles>\n      </mesh>\n    </geometry>\n";
}

} // namespace

bool writeCollada(const ModelData& model, const std::string& path)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    out << "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n";
    out << "  <asset><unit name=\"meter\" meter=\"1\"/><up_axis>Y_UP</up_axis></asset>\n";
    out << "  <library_effects>\n";
    for (const Material& m : model.materials) {
        out << "    <effect id=\"" << m.name << "-effect\"><profile_COMMON><technique sid=\"common\"><lambert>"
            << "<diffuse><color>" << number(m.diffuse.r) << " " << number(m.diffuse.g) << " " << number(m.diffuse.b)
            << " " << number(m.diffuse.a) << "</color></diffuse></lambert></technique></profile_COMMON></effect>\n";
    }
    out << "  </library_effects>\n  <library_materials>\n";
    for (const Material& m : model.materials) {
        out << "    <material id=\"" << m.name << "-material\" name=\"" << m.name << "\"><instance_effect url=\"#"
            << m.name << "-effect\"/></material>\n";
    }
    out << "  </library_materials>\n  <library_geometries>\n";
    for (std::size_t i = 0; i < model.parts.size(); ++i)
        geometry(out, model.parts[i], i);
    out << "  </library_geometries>\n";
    out << "  <library_visual_scenes>\n    <visual_scene id=\"Scene\" name=\"Scene\">\n";
    for (std::size_t i = 0; i < model.parts.size(); ++i) {
        // The part's material name serves as both the binding symbol and the target id. It
        // resolves only if a material with the same name was written above.
        const std::string& material = model.parts[i].material;
        out << "      <node id=\"node" << i << "\" name=\"" << material << "\"><instance_geometry url=\"#geometry" << i
            << "\"><bind_material><technique_common><instance_material symbol=\"" << material << "\" target=\"#"
            << material << "-material\"/></technique_common></bind_material></instance_geometry></node>\n";
    }
    out << "    </visual_scene>\n  </library_visual_scenes>\n";
    out << "  <scene><instance_visual_scene url=\"#Scene\"/></scene>\n</COLLADA>\n";
    // Binary mode writes the "\n" line endings unchanged on every platform.
    std::ofstream file(path, std::ios::binary);
    file << out.str();
    // The stream state after the write covers both a file that failed to open and a write that
    // failed.
    return static_cast<bool>(file);
}
