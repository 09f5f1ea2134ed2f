#include "schema/TreeLoader.h"

struct CTreeLoader::State {};

CTreeLoader::CTreeLoader(QTreeWidget*, QObject* parent) : QObject(parent), m_pState(new State) {}
CTreeLoader::~CTreeLoader() { delete m_pState; }
ado::RecordsetPtr CTreeLoader::OpenColumnsSchema(const ado::ConnectionPtr& connection) {
    return connection->OpenSchema(ado::adSchemaColumns);
}
void CTreeLoader::Start(std::string, StatusSink, CatalogueOpener) {}
void CTreeLoader::Cancel() {}
bool CTreeLoader::IsRunning() const { return false; }
