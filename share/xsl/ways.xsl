<?xml version="1.0" encoding="UTF-8"?>
<!-- The preview of the ways export before it is sent: its directions and ways as a table. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8"/>
<xsl:template match="/">
<html>
<head><meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/><title>Направления и пути</title></head>
<body>
<h1>Направления и пути</h1>
<table id="rows" border="1">
<tr class="head"><th>Направление</th><th>Название</th><th>Путь</th></tr>
<xsl:for-each select="/ways/way">
<tr class="row"><td><xsl:value-of select="@direction"/></td><td><xsl:value-of select="@direction_name"/></td><td><xsl:value-of select="@code"/></td></tr>
</xsl:for-each>
</table>
<p class="total">Путей: <xsl:value-of select="count(/ways/way)"/></p>
</body>
</html>
</xsl:template>
</xsl:stylesheet>
